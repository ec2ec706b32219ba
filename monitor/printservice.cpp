#include "monitor/printservice.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

#include "platform/gui/wnd.h"

namespace {
IPrintService* g_service = nullptr;

// Qt writes the unit straight after the number ("25,00mm"), where the
// languages put a space; each change of units sets the suffixes again.
void SpaceUnits(QDialog& dlg) {
  auto apply = [&dlg] {
    for (auto* box : dlg.findChildren<QDoubleSpinBox*>()) {
      const QString unit = box->suffix();
      if (!unit.isEmpty() && !unit.front().isSpace()) box->setSuffix(QLatin1Char(' ') + unit);
    }
  };
  apply();
  for (auto* combo : dlg.findChildren<QComboBox*>())
    QObject::connect(combo, &QComboBox::currentIndexChanged, &dlg, apply);
}

}  // namespace

std::unique_ptr<QPrinter> CQtPrintService::MakePrinter() {
  return std::make_unique<QPrinter>(QPrinter::HighResolution);
}

bool CQtPrintService::ChoosePrinter(QPrinter& printer, QWidget* parent) {
  QPrintDialog dlg(&printer, parent);
  // Only whole copies of the list: no page ranges or selection.
  dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
  const fw::ModalScope scope;
  return dlg.exec() == QDialog::Accepted;
}

bool CQtPrintService::SetUpPage(QPrinter& printer, QWidget* parent) {
  QPageSetupDialog dlg(&printer, parent);
  SpaceUnits(dlg);
  const fw::ModalScope scope;
  return dlg.exec() == QDialog::Accepted;
}

void CQtPrintService::Preview(QPrinter& printer, QWidget* parent,
                              const std::function<void(QPrinter*)>& paint) {
  QPrintPreviewDialog dlg(&printer, parent);
  QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, [&paint](QPrinter* p) { paint(p); });
  const fw::ModalScope scope;
  (void)dlg.exec();  // printing from the preview happens inside it
}

void SetPrintService(IPrintService* service) {
  g_service = service;
}

IPrintService& PrintService() {
  static CQtPrintService qt;
  return g_service ? *g_service : qt;
}
