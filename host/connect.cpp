#include "host/connect.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "host/working_sheet.h"
#include "platform/excel/excel.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text_order.h"
#include "platform/runtime/vba.h"

namespace quillary::host {

namespace {

// Step 2 of a request: a working sheet that the user made visible is very hidden again,
// and the user's active sheet stays active. When the working sheet itself was the
// active sheet, hiding it has made another sheet active, and that one stays: the
// working sheet cannot be active while hidden.
void RehideWorkingSheet(xl::Workbook& active) {
  const Text activeSheet = active.ActiveSheet().Name();
  if (xl::Worksheet* sheet = FindHiddenWorkSht(active)) {
    sheet->SetVisible(xl::xlSheetVeryHidden);
    if (!text_order::EqualNoCase(activeSheet, sheet->Name())) active.Sheets().Item(activeSheet).Activate();
  }
}

// For the length of one call of a public class: the application the call runs on and
// the routines of the class called. When the call ends, those of the call underneath
// come back (the request that a Query event or another request was sent from).
class CallScope {
 public:
  CallScope(State& s, std::shared_ptr<xl::Application> app, const Routines& routines)
      : s_(s),
        outerApp_(std::exchange(s.connection.callApp, std::move(app))),
        outerRoutines_(std::exchange(s.connection.routines, &routines)) {
    if (s.connection.callApp != nullptr) s.connection.callApp->CallBoundary();
  }
  ~CallScope() {
    if (s_.connection.callApp != nullptr) s_.connection.callApp->CallBoundary();
    s_.connection.callApp = std::move(outerApp_);
    s_.connection.routines = outerRoutines_;
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

  // Whether the call was sent from inside another one.
  bool Nested() const { return outerApp_ != nullptr; }

 private:
  State& s_;
  std::shared_ptr<xl::Application> outerApp_;
  const Routines* outerRoutines_;
};

// Restores the current directory and releases the forms when a request ends, whether
// it ends normally or by an error. A request sent from inside another one gives that
// request its forms and values back (the forms of the inner request are gone with its
// call).
class RequestScope {
 public:
  RequestScope(State& s, bool nested) : s_(s) {
    if (nested) outer_ = std::move(s.request);
  }
  ~RequestScope() {
    if (changedFrom_) {
      try {
        s_.services.directories.Change(*changedFrom_);
      } catch (const Error&) {
        // The directory noted at the start is gone; nothing better to go back to.
      }
    }
    if (outer_) {
      s_.request = std::move(*outer_);
    } else {
      s_.request.forms = {};
    }
  }
  RequestScope(const RequestScope&) = delete;
  RequestScope& operator=(const RequestScope&) = delete;

  void ChangeToComponentFolder() {
    const std::string before = s_.services.directories.Current();
    s_.services.directories.Change(s_.services.directories.ComponentFolder());
    changedFrom_ = before;
  }

 private:
  State& s_;
  std::optional<std::string> changedFrom_;
  std::optional<Request> outer_;
};

}  // namespace

void StartRequest(State& s, const forms::HostForms& forms, const Text& vbaMode) {
  Request request;
  request.forms = forms;
  request.vbaMode.Set(vbaMode);
  s.request = std::move(request);
  // CBool, not a comparison with True: a check box in its third state (Null) cannot
  // tell the Item mode, and the request fails at once with error 94.
  s.request.IgnoreIndexMode = vba::CBool(s.Control(ctl::main::kIgnoreIndex).Value());
  s.request.CompareMode = s.request.IgnoreIndexMode ? kTextCompare : kBinaryCompare;
  s.request.ActiveWndw = &ActiveWindowOf(forms);
  s.ResetProgress();
}

ExcelConnect::~ExcelConnect() {
  s_.connection.ExcelApp = nullptr;
  if (s_.connection.routines == &routines_) s_.connection.routines = nullptr;
}

void ExcelConnect::SetExcelApp(std::shared_ptr<xl::Application> app) { s_.connection.ExcelApp = std::move(app); }

void ExcelConnect::QuillaryDLL(forms::UserForm* vbaBigMsgForm, forms::UserForm* vbaCompDupUserForm,
                               forms::UserForm* vbaLastWordFirstFilterForm, forms::UserForm* vbaMainUserForm,
                               forms::UserForm* vbaQueryEndUserForm, forms::UserForm* vbaQueryUserForm,
                               forms::UserForm* vbaWrapTextFirmForm, forms::UserForm* vbaMailBoxForm,
                               forms::UserForm* vbaParseForm, forms::UserForm* vbaToolsForm, Text& vbaMode,
                               Text& GotoRoutine) {
  const forms::HostForms forms{vbaBigMsgForm,       vbaCompDupUserForm, vbaLastWordFirstFilterForm, vbaMainUserForm,
                               vbaQueryEndUserForm, vbaQueryUserForm,   vbaWrapTextFirmForm,        vbaMailBoxForm,
                               vbaParseForm,        vbaToolsForm};
  QuillaryDLL(forms, vbaMode, GotoRoutine);
}

void ExcelConnect::QuillaryDLL(const forms::HostForms& forms, Text& vbaMode, Text& GotoRoutine) {
  const CallScope call(s_, s_.connection.ExcelApp, routines_);
  xl::Workbook* active = s_.App().ActiveWorkbook();
  if (active == nullptr) return;
  RehideWorkingSheet(*active);

  RequestScope scope(s_, call.Nested());
  StartRequest(s_, forms, vbaMode);
  scope.ChangeToComponentFolder();
  if (const RoutineName* routine = FindRoutine(RequestRoutines(), GotoRoutine)) Run(*routine, s_, routines_);
}

ExcelQueryFormConnect::~ExcelQueryFormConnect() {
  if (s_.connection.routines == &routines_) s_.connection.routines = nullptr;
  if (s_.connection.AppSetByQueryConnect) {
    s_.connection.AppSetByQueryConnect = false;
    s_.connection.ExcelApp = nullptr;
  }
}

void ExcelQueryFormConnect::SetExcelApp(std::shared_ptr<xl::Application> app) {
  if (s_.connection.ExcelApp != nullptr) return;
  s_.connection.ExcelApp = std::move(app);
  s_.connection.AppSetByQueryConnect = true;
}

void ExcelQueryFormConnect::QuillaryQueryFormDLL(Text& GotoRoutine) {
  const CallScope call(s_, s_.connection.callApp != nullptr ? s_.connection.callApp : s_.connection.ExcelApp,
                       routines_);
  if (s_.App().ActiveWorkbook() == nullptr) return;
  s_.ResetProgress();
  if (const RoutineName* event = FindRoutine(QueryEvents(), GotoRoutine)) Run(*event, s_, routines_);
}

}  // namespace quillary::host
