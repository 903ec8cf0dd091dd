// The table of what the host add-in's own code may do while a press waits for it: from
// inside each host macro the component runs (through Application.Run) during each press
// of the client, each of the actions below, the whole cross product, each case a line.
// Each is legal code of the host's; the press must end as it ends undisturbed (or, for a
// request sent from inside the press, with its own result or an error the host can
// catch), and the next request runs on what the host's code left. Run with freed memory
// poisoned (GlobalFlag 0x70 for the client's image), so that a use of memory the server
// let go of meanwhile ends the process rather than passing by chance.
#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "com/quillary3.h"
#include "com/stand_in/hosts.h"
#include "com/tests/client.h"
#include "platform/excel/excel.h"

namespace quillary::com::testing {
namespace {

// Whether the heap fills what is freed (FLG_HEAP_ENABLE_FREE_CHECK of the process's
// global flags).
bool FreedMemoryPoisoned() {
  using GetFlags = ULONG(NTAPI*)();
  const auto get = reinterpret_cast<GetFlags>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetNtGlobalFlags")));
  return get != nullptr && (get() & 0x20) != 0;
}

HRESULT SetApp(_ExcelConnect& connect, IDispatch* application) { return connect.putref_ExcelApp(&application); }

// What the host's code reaches from inside a macro: its connection to the server (the
// ExcelConnect it may let go of), the stand-in's application and a second application.
struct MacroCode {
  ThroughCom& host;
  IDispatch* application;
  IDispatch* other;
  _ExcelConnect& Connect() const { return *host.Server().Connect(); }
};

// Where the next request after the press ran.
enum class Next { kFirst, kOther, kNoObject, kNotSet };

struct Action {
  const char* name;
  // Returns what went wrong in the action itself ("" when nothing did).
  std::function<std::string(const MacroCode&)> run;
  // The press ends as it ends undisturbed; otherwise any result it reports will do.
  bool undisturbed;
  Next next;
};

std::string Failed(const char* what, HRESULT hr) { return FAILED(hr) ? std::string(what) + " failed: " + Hex(hr) : ""; }

const std::vector<Action>& Actions() {
  static const std::vector<Action> actions = {
      {"Set ExcelApp = Nothing", [](const MacroCode& c) { return Failed("ExcelApp", SetApp(c.Connect(), nullptr)); },
       true, Next::kNotSet},
      {"an ExcelConnect of its own made, given the application and released",
       [](const MacroCode& c) {
         _ExcelConnect* own = Create<_ExcelConnect>(L"Quillary3.ExcelConnect", IID__ExcelConnect);
         const HRESULT hr = SetApp(*own, c.application);
         own->Release();
         return Failed("ExcelApp", hr);
       },
       true, Next::kNotSet},
      {"ExcelApp set again to the same application",
       [](const MacroCode& c) { return Failed("ExcelApp", SetApp(c.Connect(), c.application)); }, true, Next::kFirst},
      {"ExcelApp set to another application",
       [](const MacroCode& c) { return Failed("ExcelApp", SetApp(c.Connect(), c.other)); }, true, Next::kOther},
      {"ExcelApp cleared, then given another by an ExcelQueryFormConnect of its own, which is released",
       [](const MacroCode& c) {
         std::string failed = Failed("ExcelApp", SetApp(c.Connect(), nullptr));
         auto* query = Create<_ExcelQueryFormConnect>(L"Quillary3.ExcelQueryFormConnect", IID__ExcelQueryFormConnect);
         IDispatch* other = c.other;
         failed += Failed("the Query connection's ExcelApp", query->putref_ExcelApp(&other));
         query->Release();
         return failed;
       },
       true, Next::kNotSet},
      {"the last reference to the calling ExcelConnect released",
       [](const MacroCode& c) {
         c.host.Server().ReleaseConnect();
         return std::string();
       },
       true, Next::kNoObject},
      {"Set ExcelApp = Nothing and the last reference to the calling ExcelConnect released",
       [](const MacroCode& c) {
         const std::string failed = Failed("ExcelApp", SetApp(c.Connect(), nullptr));
         c.host.Server().ReleaseConnect();
         return failed;
       },
       true, Next::kNoObject},
      {"the calling ExcelConnect called from another thread without marshalling",
       [](const MacroCode& c) {
         _ExcelConnect& connect = c.Connect();
         HRESULT set = S_OK, request = S_OK;
         std::thread([&] {
           set = SetApp(connect, c.other);
           IDispatch* forms[10] = {};
           BSTR mode = SysAllocString(L"Null");
           BSTR routine = SysAllocString(L"InitPlace");
           request = connect.QuillaryDLL(&forms[0], &forms[1], &forms[2], &forms[3], &forms[4], &forms[5], &forms[6],
                                         &forms[7], &forms[8], &forms[9], &mode, &routine);
           SysFreeString(mode);
           SysFreeString(routine);
         }).join();
         if (set == RPC_E_WRONG_THREAD && request == RPC_E_WRONG_THREAD) return std::string();
         return "the calls from another thread were not refused: " + Hex(set) + ", " + Hex(request);
       },
       true, Next::kFirst},
      {"the add-in's workbook saved under another name, its macros then run by that one",
       [](const MacroCode& c) {
         c.host.App().SetThisWorkbookName(u"Renamed.xlam");
         c.host.addin.SetWorkbookName(u"Renamed.xlam");
         return std::string();
       },
       true, Next::kFirst},
      {"a request of its own sent on the calling ExcelConnect",
       [](const MacroCode& c) {
         c.host.Call(u"InitPlace", u"Null");
         return std::string();
       },
       false, Next::kFirst},
  };
  return actions;
}

const char* NextText(Next next) {
  switch (next) {
    case Next::kFirst: return "on the first application";
    case Next::kOther: return "on the other application";
    case Next::kNoObject: return "no ExcelConnect left";
    case Next::kNotSet: return "error 91";
  }
  return "";
}

long SheetCount(xl::Application& app) { return app.ActiveWorkbook()->Worksheets().Count(); }

// Plays the press with `inside` run from inside the first call of `macro` (nothing when
// `macro` is empty); returns the transcript and fills `macros` with the host macros
// the press ran, in the order of their first call.
std::string Play(const Press& press, ThroughCom& host, const Text& macro, const std::function<void()>& inside,
                 std::vector<Text>* macros = nullptr) {
  press.stage(host);
  auto events = [&host, &press] {
    for (const Text& event : press.queryEvents) host.Event(event);
  };
  const Text modal = u"MainUserFormHideOffsetShow";
  if (!press.queryEvents.empty() && macro != modal)
    host.addin.QueueHook(modal, [events](std::span<Variant>) { events(); });
  if (!macro.empty()) {
    const bool withEvents = !press.queryEvents.empty() && macro == modal;
    host.addin.QueueHook(macro, [inside, events, withEvents](std::span<Variant>) {
      inside();
      if (withEvents) events();
    });
  }
  const std::string error = host.Call(press.routine, FromUtf8(press.mode));
  if (macros != nullptr) {
    for (const addin::MacroCall& call : host.addin.Calls()) {
      if (std::find(macros->begin(), macros->end(), call.macro) == macros->end()) macros->push_back(call.macro);
    }
  }
  return Transcript(host, error);
}

// "ok" or the error of a request as the host sees it.
std::string Outcome(const std::string& error) { return error.empty() ? "ok" : "error " + error; }

}  // namespace

int MidRequestTable() {
  std::cout << "case: the host's code inside each macro of each press (press | macro | action)\n";
  int failed = 0;
  if (!FreedMemoryPoisoned()) {
    std::cout << "  FAILED: freed memory is not poisoned (GlobalFlag 0x70 for quillary_com_client.exe)\n";
    ++failed;
  }
  for (const Press& press : Presses()) {
    std::vector<Text> macros;
    std::string undisturbed;
    {
      ThroughCom host;
      undisturbed = Play(press, host, Text(), {}, &macros);
    }
    for (const Text& macro : macros) {
      for (const Action& action : Actions()) {
        ThroughCom host;
        InProcess second;  // only its application is used
        StandIn secondAdapters(second.App());
        IDispatch* application = host.Adapters().Application();
        IDispatch* other = secondAdapters.Application();
        std::string actionFailed;
        const MacroCode code{host, application, other};
        const std::string transcript = Play(press, host, macro, [&] { actionFailed = action.run(code); });
        const std::string error =
            transcript.rfind("error: ", 0) == 0 ? transcript.substr(7, transcript.find('\n') - 7) : std::string();

        // The next request, on what the host's code left.
        std::string next;
        const long otherSheets = SheetCount(second.App());
        if (host.Server().Connect() == nullptr) {
          next = NextText(Next::kNoObject);
        } else {
          const std::string nextError = host.Call(u"InitPlace", u"Null");
          if (!nextError.empty()) {
            next = nextError.rfind("91|", 0) == 0 ? NextText(Next::kNotSet) : "error " + nextError;
          } else {
            next = NextText(SheetCount(second.App()) > otherSheets ? Next::kOther : Next::kFirst);
          }
        }
        application->Release();
        other->Release();

        std::string line = press.name + std::string(" | ") + U8(macro) + " | " + action.name + ": " + Outcome(error);
        std::vector<std::string> faults;
        if (action.undisturbed) {
          line += transcript == undisturbed ? ", as undisturbed" : ", not as undisturbed";
          if (transcript != undisturbed) faults.push_back("the press did not end as undisturbed:\n" + transcript);
        }
        line += "; next request: " + next;
        if (next != NextText(action.next))
          faults.push_back(std::string("the next request should be ") + NextText(action.next));
        if (!actionFailed.empty()) faults.push_back(actionFailed);
        std::cout << "  " << line << "\n";
        for (const std::string& fault : faults) std::cout << "    FAILED: " << fault << "\n";
        std::cout.flush();  // the cases so far stay on record if a case ends the process
        if (!faults.empty()) ++failed;
      }
    }
  }
  return failed;
}

}  // namespace quillary::com::testing
