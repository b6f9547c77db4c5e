# Shared set-up of run.sh, test.sh and bench.sh: installs the Debian packages
# that are missing, then configures and builds one build tree.
# Usage (sourced): kymoline_setup BUILD_DIR "PACKAGES" BUILD_TYPE [cmake options...]

# kymoplot's serial ports and MQTT client need Qt Serial Port and libmosquitto
# (found through pkg-config).
KYMOLINE_BASE_PACKAGES="cmake ninja-build g++ qt6-base-dev fonts-dejavu-core fonts-liberation2
    qt6-serialport-dev libmosquitto-dev pkg-config"

kymoline_install_missing() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Missing packages (${missing[*]}) and no sudo to install them." >&2; return 1; }
        sudo="sudo"
    fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

kymoline_setup() {
    local build_dir=$1 packages=$2 build_type=$3
    shift 3
    kymoline_install_missing $KYMOLINE_BASE_PACKAGES $packages || return 1
    cmake -S "$KYMOLINE_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@" >/dev/null &&
        cmake --build "$build_dir"
}
