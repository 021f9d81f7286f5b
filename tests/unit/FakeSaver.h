#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "shell/MonitorFollower.h"
#include "shell/SaverServices.h"
#include "shell/SaverSurface.h"

namespace parqueta {

// One log for every fake, so tests see the order of calls across windows and
// the program.
using CallLog = std::vector<std::string>;

// A saver window's surface that records what the shell asks of it.
class FakeSaverSurface : public SaverSurface {
 public:
  FakeSaverSurface(CallLog& log, std::string name, SurfaceSize size = {64, 48})
      : size(size), log_(log), name_(std::move(name)) {}

  SurfaceSize size;
  bool timerRunning = false;
  bool shown = false;
  bool failPictures = false;
  std::unique_ptr<Picture> picture;
  std::vector<Rect> shownAreas;
  // Areas go as recorded unless a test gives a cost.
  std::optional<PresentCost> cost;
  std::vector<Rect> recordedAreas;

  SurfaceSize ClientSize() const override { return size; }
  Result<Picture*> MakePicture(SurfaceSize at, PictureStart start) override {
    Log(start == PictureStart::ScreenCopy ? "CopyScreen" : "MakePicture");
    if (failPictures) return Result<Picture*>::Fail("no picture at this depth");
    picture = std::make_unique<Picture>(at.width, at.height);
    return Result<Picture*>::Ok(picture.get());
  }
  void ShowAreas(const Picture& shown, std::span<const Rect> areas) override {
    Log("ShowAreas");
    shownAreas.assign(areas.begin(), areas.end());
    recordedAreas.assign(shown.ChangedRects().begin(), shown.ChangedRects().end());
  }
  std::optional<PresentCost> AreaCost() const override { return cost; }
  void StartTimer() override {
    Log("StartTimer");
    timerRunning = true;
  }
  void StopTimer() override {
    Log("StopTimer");
    timerRunning = false;
  }
  bool TimerRunning() const override { return timerRunning; }
  void Show() override {
    Log("Show");
    shown = true;
  }
  void Hide() override {
    Log("Hide");
    shown = false;
  }

 private:
  void Log(const std::string& call) { log_.push_back(name_.empty() ? call : name_ + " " + call); }
  CallLog& log_;
  std::string name_;
};

// The program's services, recording what the shell asks of them.
class FakeSaverServices : public SaverServices {
 public:
  explicit FakeSaverServices(CallLog& log) : log_(log) {}

  PointerShape pointer = PointerShape::Default;
  LocalTime now{2026, 3, 4, 5, 6, 7, 8};
  // The snapshot folders in the order they are tried, and the reasons a
  // folder cannot be made or a file written, by the folder's or file's text.
  std::vector<Result<std::filesystem::path>> folders{
      Result<std::filesystem::path>::Ok(std::filesystem::path("Savers") / "data")};
  std::map<std::string, std::string> createFailures;
  std::map<std::string, std::string> saveFailures;
  ImageFormat format = ImageFormat::Bmp;

  void Terminate() override { log_.push_back("Terminate"); }
  void TerminateWithError(const std::string& reason) override { log_.push_back("TerminateWithError " + reason); }
  PointerShape ApplicationPointer() const override { return pointer; }
  void SetApplicationPointer(PointerShape shape) override {
    log_.push_back(shape == PointerShape::Hidden ? "HidePointer" : "ShowPointer");
    pointer = shape;
  }
  LocalTime Now() const override { return now; }
  std::vector<Result<std::filesystem::path>> SnapshotFolders() const override { return folders; }
  ImageFormat SnapshotFormat() const override { return format; }
  Outcome CreateFolder(const std::filesystem::path& path) override {
    log_.push_back("CreateFolder " + PathText(path));
    return Failing(createFailures, path);
  }
  Outcome SavePicture(const Picture&, const std::filesystem::path& path, ImageFormat) override {
    log_.push_back("SavePicture " + PathText(path));
    return Failing(saveFailures, path);
  }
  void ShowMessage(const std::string& text) override { log_.push_back("ShowMessage " + text); }
  void ShowError(const std::string& text) override { log_.push_back("ShowError " + text); }

 private:
  static Outcome Failing(const std::map<std::string, std::string>& failures, const std::filesystem::path& path) {
    const auto found = failures.find(PathText(path));
    return found == failures.end() ? Outcome::Ok() : Outcome::Fail(found->second);
  }

  CallLog& log_;
};

// A platform's monitor windows: a fake surface per monitor, named after it and
// sized to it, recording what is made ("make B"), moved ("move A 0,0 800x600")
// and destroyed ("destroy B").
class FakeMonitorWindows : public MonitorWindows {
 public:
  explicit FakeMonitorWindows(CallLog& log) : log_(log) {}

  struct Window {
    std::string name;
    std::unique_ptr<FakeSaverSurface> surface;
    TFormMain* form = nullptr;
  };
  std::vector<Window> windows;  // in the order they were made
  std::set<std::string> refused;  // monitors the platform makes no window for

  SaverSurface* MakeWindow(const Output& monitor) override {
    log_.push_back("make " + monitor.name);
    if (refused.contains(monitor.name)) return nullptr;
    windows.push_back({monitor.name, std::make_unique<FakeSaverSurface>(
                                         log_, monitor.name, SurfaceSize{monitor.area.Width(), monitor.area.Height()})});
    return windows.back().surface.get();
  }
  void AttachForm(SaverSurface& window, TFormMain& form) override { Find(window).form = &form; }
  void MoveWindow(SaverSurface& window, const Rect& area) override {
    Window& moved = Find(window);
    log_.push_back("move " + moved.name + " " + std::to_string(area.left) + "," + std::to_string(area.top) + " " +
                   std::to_string(area.Width()) + "x" + std::to_string(area.Height()));
    moved.surface->size = {area.Width(), area.Height()};
  }
  void DestroyWindow(SaverSurface& window) override {
    log_.push_back("destroy " + Find(window).name);
    std::erase_if(windows, [&](const Window& w) { return w.surface.get() == &window; });
  }

  Window& Find(const SaverSurface& surface) {
    return *std::find_if(windows.begin(), windows.end(), [&](const Window& w) { return w.surface.get() == &surface; });
  }

 private:
  CallLog& log_;
};

}  // namespace parqueta
