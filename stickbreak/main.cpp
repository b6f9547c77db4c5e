/*
 * Starts the application, shows its one window and runs the event loop.
 */
#include "Application.h"
#include "Unit1.h"

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    app.setTitle(QStringLiteral("TS"));
    TForm1 form;
    form.show();
    return app.exec();
}
