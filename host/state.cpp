/*
 * Resolves the application and active workbook the routines work on, raising error 91 when either
 * is missing, and picks the Active Window. App prefers callApp, the running request's, over
 * ExcelApp, so a change the host makes mid-request takes effect only for the next request.
 */
#include "host/state.h"

#include "platform/excel/excel.h"
#include "platform/runtime/error.h"

namespace quillary::host {

namespace {
[[noreturn]] void NotSet() { Raise(err::kObjectNotSet, "Object variable or With block variable not set"); }
}  // namespace

forms::Control& ActiveWindowOf(const forms::HostForms& forms) {
  forms::Control& box1 = ControlOf(forms, ctl::main::kTextbox1);
  return box1.BackColor() >= forms::kActiveWindowThreshold ? box1 : ControlOf(forms, ctl::main::kTextbox2);
}

std::shared_ptr<xl::Application> Lent(xl::Application* app) {
  // The aliasing constructor with an empty owner shares no ownership: app is never deleted here,
  // so its owner must outlive every holder.
  return std::shared_ptr<xl::Application>(std::shared_ptr<void>(), app);
}

xl::Application& State::App() const {
  xl::Application* app = connection.callApp != nullptr ? connection.callApp.get() : connection.ExcelApp.get();
  if (app == nullptr) NotSet();
  return *app;
}

xl::Workbook& State::ActiveBook() const {
  xl::Workbook* book = App().ActiveWorkbook();
  if (book == nullptr) NotSet();
  return *book;
}

}  // namespace quillary::host
