/*
 * Shows the demo form and runs the event loop until it ends.
 */
#include "Application.h"
#include "uKLDemo.h"

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    TForm1 form;
    form.show();
    return app.exec();
}
