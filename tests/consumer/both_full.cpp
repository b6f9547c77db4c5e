/*
 * Does the same for the full edition, whose header must precede both_report.h.
 */
#include <kymoline/full/uKymoline.h>

#include "both_report.h"

TEditionReport FullEdition(QWidget *window)
{
    return Report(window);
}
