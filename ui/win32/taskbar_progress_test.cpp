#include "ui/win32/taskbar_progress.h"

#include <gtest/gtest.h>
// objbase.h and shobjidl.h need the types of windows.h before them.
#include <objbase.h>
#include <shobjidl.h>

#include <string>
#include <vector>

namespace zrecfix::win32 {
namespace {

// A taskbar that writes down what it is told, in the words of ITaskbarList3.
class RecordingTaskbar final : public ITaskbarList3 {
 public:
  std::vector<std::string> told;
  HWND window = nullptr;
  ULONG references = 1;

  HRESULT STDMETHODCALLTYPE SetProgressValue(HWND hwnd, ULONGLONG done, ULONGLONG total) override {
    window = hwnd;
    told.push_back(std::to_string(done) + "/" + std::to_string(total));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetProgressState(HWND hwnd, TBPFLAG flags) override {
    window = hwnd;
    told.push_back(flags == TBPF_NOPROGRESS ? "none" : flags == TBPF_NORMAL ? "normal" : "other");
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  HRESULT STDMETHODCALLTYPE HrInit() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return S_OK; }
};

const HWND kWindow = reinterpret_cast<HWND>(0x1234);

TEST(TaskbarProgress, ShowsThePercentageOnTheButtonAndNoneAfterwards) {
  RecordingTaskbar taskbar;
  {
    TaskbarProgress progress;
    progress.Attach(kWindow, &taskbar);
    EXPECT_EQ(taskbar.references, 2u);
    for (int percent : {0, 37, 37, 100, -1, -1, 5, 250, -7}) progress.Show(percent);
  }
  EXPECT_EQ(taskbar.told,
            (std::vector<std::string>{"normal", "0/100", "37/100", "37/100", "100/100", "none",
                                      "normal", "5/100", "100/100", "none"}));
  EXPECT_EQ(taskbar.window, kWindow);
  EXPECT_EQ(taskbar.references, 1u) << "the reference goes with the progress";
}

TEST(TaskbarProgress, APercentageShownBeforeTheButtonCameShowsWhenItComes) {
  RecordingTaskbar first, second;
  TaskbarProgress progress;
  progress.Show(42);  // no taskbar yet: nothing fails
  progress.Attach(kWindow, &first);
  // A restarted shell makes a new button: the progress moves to the new taskbar.
  progress.Attach(kWindow, &second);
  EXPECT_EQ(first.told, (std::vector<std::string>{"normal", "42/100"}));
  EXPECT_EQ(first.references, 1u);
  EXPECT_EQ(second.told, (std::vector<std::string>{"normal", "42/100"}));
}

TEST(TaskbarProgress, ProgressOfTheReportGoesToTheTaskbarAndTheLinesToTheirList) {
  RecordingTaskbar taskbar;
  TaskbarProgress progress;
  progress.Attach(kWindow, &taskbar);
  MemoryReportLines memory;
  LinesWithTaskbarProgress lines(memory, progress);
  lines.Append("00001-010124-120000.zrec…");
  lines.ShowProgress(12);
  lines.Replace(0, lines.Line(0) + " 12 %");
  lines.ShowProgress(-1);
  EXPECT_EQ(memory.lines(), std::vector<std::string>{"00001-010124-120000.zrec… 12 %"});
  EXPECT_EQ(lines.Count(), 1u);
  EXPECT_EQ(taskbar.told, (std::vector<std::string>{"normal", "12/100", "none"}));
}

}  // namespace
}  // namespace zrecfix::win32
