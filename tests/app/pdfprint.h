#pragma once
// The application's printer set to print into a PDF file, for the tests that read a print back
// (the shell's and the monitor's).

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <string>

#include "app/CZelApp.h"

namespace apptest {

// A4 in the given orientation, without margins, into the PDF file path.
inline void PrintToPdf(const std::string& path, QPageLayout::Orientation orientation = QPageLayout::Portrait) {
    QPrinter& p = app::ApplicationPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(path));
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setPageOrientation(orientation);
    p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace apptest
