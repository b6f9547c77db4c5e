/*
 * Fills a direct-edition chart and reports on it; this header supplies Report's TKymoline.
 */
#include <kymoline/direct/uKymoline.h>

#include "both_report.h"

TEditionReport DirectEdition(QWidget *window)
{
    return Report(window);
}
