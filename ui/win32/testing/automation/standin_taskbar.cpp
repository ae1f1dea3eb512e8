// A stand-in for the shell's taskbar list, for the tests that run the real program: registered in
// the tests' Wine prefix as the system's TaskbarList class, it is what the program reaches when it
// asks for the taskbar. Each call that the real one would pass to the shell waits for another
// thread first (a SlowPeer), as long as the environment of the loading process says:
//   ZRECFIX_STANDIN_TASKBAR       microseconds, or "never" for a shell that hangs; unset: at once
//   ZRECFIX_STANDIN_TASKBAR_LOG   a file that gets one line per call, written as the call begins
#include <windows.h>
// objbase.h and shobjidl.h need the types of windows.h before them.
#include <objbase.h>
#include <shobjidl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "ui/win32/testing/quiet_taskbar_list.h"
#include "ui/win32/testing/slow_peer.h"

namespace {

using zrecfix::win32::SlowPeer;

std::wstring Environment(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD length = ::GetEnvironmentVariableW(name, value, 1024);
  return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

// The one shell of this process, made on first use, never ended: a hung call may be inside it
// until the process ends.
const SlowPeer& Shell() {
  static SlowPeer* const shell = [] {
    const std::wstring how = Environment(L"ZRECFIX_STANDIN_TASKBAR");
    if (how == L"never") return new SlowPeer(std::chrono::microseconds(0), false);
    return new SlowPeer(std::chrono::microseconds(how.empty() ? 0 : std::stol(how)));
  }();
  return *shell;
}

void Log(const char* call) {
  static std::mutex mutex;
  const std::wstring path = Environment(L"ZRECFIX_STANDIN_TASKBAR_LOG");
  if (path.empty()) return;
  std::lock_guard lock(mutex);
  if (FILE* file = _wfopen(path.c_str(), L"a")) {
    std::fprintf(file, "%s\n", call);
    std::fclose(file);
  }
}

HRESULT AskTheShell(const char* call) {
  Log(call);
  Shell().Ask();
  return S_OK;
}

class TaskbarList final : public zrecfix::win32::QuietTaskbarList {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_ITaskbarList || iid == IID_ITaskbarList2 ||
        iid == IID_ITaskbarList3) {
      *object = static_cast<ITaskbarList3*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE HrInit() override { return AskTheShell("HrInit"); }
  HRESULT STDMETHODCALLTYPE SetProgressValue(HWND, ULONGLONG done, ULONGLONG total) override {
    const std::string call =
        "SetProgressValue " + std::to_string(done) + "/" + std::to_string(total);
    return AskTheShell(call.c_str());
  }
  HRESULT STDMETHODCALLTYPE SetProgressState(HWND, TBPFLAG flags) override {
    return AskTheShell(flags == TBPF_NOPROGRESS ? "SetProgressState none"
                       : flags == TBPF_NORMAL   ? "SetProgressState normal"
                                                : "SetProgressState other");
  }

 private:
  std::atomic<ULONG> references_{1};
};

class Factory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // One static factory for the life of the process.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* list = new TaskbarList;
    const HRESULT result = list->QueryInterface(iid, object);
    list->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

}  // namespace

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  static Factory factory;
  *object = nullptr;
  if (clsid != CLSID_TaskbarList) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(iid, object);
}

// A shell call may still wait inside the stand-in; it stays loaded.
extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return S_FALSE; }
