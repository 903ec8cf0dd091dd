// The component's two public classes, as the host add-in reaches them.
//
// ExcelConnect receives the spreadsheet application and, for every button press or menu
// choice of the host, one QuillaryDLL request carrying the ten host forms, the current
// mode and the name of the routine to run. ExcelQueryFormConnect receives the events of
// the host's Query form while that form is shown modally from inside a running request,
// and runs the matching Query handler on the state of that request.
//
// Neither class traps errors: an error raised by a routine reaches the host with the
// chain of routine names in its source. Whatever way a request ends, the current
// directory is restored and the forms are released.
//
// A request keeps the application it started with until it ends: the host may set
// another or let go of it from inside a host macro the request waits for (through
// either class, or by releasing an ExcelConnect), and that takes effect for the next
// request. The Query events sent from inside a request run on that request's
// application. A request sent from inside another one runs on its own forms and values
// and gives the request underneath its own back when it ends.
#pragma once

#include <memory>

#include "host/routines.h"
#include "host/state.h"

namespace quillary::xl {
class Application;
}

namespace quillary::host {

// Steps of a request before its routine runs: holds the forms and sets the per-call
// state (mode, Item mode, cleared texts, Active Window, progress clock, break flag).
void StartRequest(State& s, const forms::HostForms& forms, const Text& vbaMode);

class ExcelConnect {
 public:
  ExcelConnect(State& state, Routines routines) : s_(state), routines_(std::move(routines)) {}
  // Releasing the instance lets go of the application, whoever supplied it.
  ~ExcelConnect();
  ExcelConnect(const ExcelConnect&) = delete;
  ExcelConnect& operator=(const ExcelConnect&) = delete;

  // Holds the application (replacing any held before).
  void SetExcelApp(std::shared_ptr<xl::Application> app);
  // The same with an application its owner keeps alive while the state may hold it.
  void SetExcelApp(xl::Application* app) { SetExcelApp(Lent(app)); }

  // Runs one host request. Returns at once when the application has no active workbook.
  void QuillaryDLL(forms::UserForm* vbaBigMsgForm, forms::UserForm* vbaCompDupUserForm,
                   forms::UserForm* vbaLastWordFirstFilterForm, forms::UserForm* vbaMainUserForm,
                   forms::UserForm* vbaQueryEndUserForm, forms::UserForm* vbaQueryUserForm,
                   forms::UserForm* vbaWrapTextFirmForm, forms::UserForm* vbaMailBoxForm, forms::UserForm* vbaParseForm,
                   forms::UserForm* vbaToolsForm, Text& vbaMode, Text& GotoRoutine);
  // The same with the forms in one bundle.
  void QuillaryDLL(const forms::HostForms& forms, Text& vbaMode, Text& GotoRoutine);

 private:
  State& s_;
  Routines routines_;
};

class ExcelQueryFormConnect {
 public:
  ExcelQueryFormConnect(State& state, Routines routines) : s_(state), routines_(std::move(routines)) {}
  // Lets go of the application only when this connection supplied it.
  ~ExcelQueryFormConnect();
  ExcelQueryFormConnect(const ExcelQueryFormConnect&) = delete;
  ExcelQueryFormConnect& operator=(const ExcelQueryFormConnect&) = delete;

  // Holds the application only when none is held yet.
  void SetExcelApp(std::shared_ptr<xl::Application> app);
  void SetExcelApp(xl::Application* app) { SetExcelApp(Lent(app)); }

  // Runs one Query form event on the state of the request underneath.
  void QuillaryQueryFormDLL(Text& GotoRoutine);

 private:
  State& s_;
  Routines routines_;
};

}  // namespace quillary::host
