/*
 * Takes the platform's place under a saver window, with no real window, clock or disk. Actions are
 * logged in one list and may also update the public fields, which a test can set beforehand and
 * read afterwards. Queries answer from those fields or with fixed text and are not logged, so an
 * expected list of calls holds actions alone.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/SaverWindowHost.h"

namespace parqueta {

// Records what a saver window asks of its platform, in order, so tests can check
// both what happened and when.
class FakeSaverWindowHost : public SaverWindowHost {
 public:
  std::vector<std::string> calls;
  bool timerRunning = false;
  PointerShape pointer = PointerShape::Default;
  PointerShape pointerDuringMessage = PointerShape::Hidden;
  LocalTime now{2026, 3, 4, 5, 6, 7, 8};
  // Set this to a failure before the call to see how the window handles it. SavePicture logs the
  // call and stores the path in either case.
  Outcome saveOutcome = Outcome::Ok();
  std::string savedPath;
  std::unique_ptr<Picture> picture;
  int width = 64, height = 48;

  void StartTimer() override {
    Log("StartTimer");
    timerRunning = true;
  }
  void StopTimer() override {
    Log("StopTimer");
    timerRunning = false;
  }
  bool TimerRunning() const override { return timerRunning; }
  void Close() override { Log("Close"); }
  void Terminate() override { Log("Terminate"); }
  PointerShape ApplicationPointer() const override { return pointer; }
  void SetApplicationPointer(PointerShape shape) override {
    Log(shape == PointerShape::Hidden ? "HidePointer" : "ShowPointer");
    pointer = shape;
  }
  Picture& MakePictureFromScreen() override {
    Log("MakePictureFromScreen");
    // Uses the width and height as they are at the call. The previous picture is destroyed here,
    // so a reference from an earlier call must no longer be used.
    picture = std::make_unique<Picture>(width, height);
    return *picture;
  }
  void ShowChanges(Picture& p) override {
    Log("ShowChanges");
    // Clears the picture's record of changes, so a test that wants to inspect them has to do so
    // before this call.
    p.ForgetChanges();
  }
  LocalTime Now() const override { return now; }
  // A fixed Windows path, matching the separator below, so expected paths are the same on
  // whichever platform the tests run.
  std::string SnapshotFolder() const override { return "C:\\Savers\\data"; }
  char PathSeparator() const override { return '\\'; }
  std::string SnapshotExtension() const override { return ".bmp"; }
  void CreateFolder(const std::string& folder) override { Log("CreateFolder " + folder); }
  Outcome SavePicture(const Picture&, const std::string& path) override {
    Log("SavePicture " + path);
    savedPath = path;
    return saveOutcome;
  }
  void ShowMessage(const std::string& text) override { Log("ShowMessage " + text); }
  void ShowError(const std::string& text) override { Log("ShowError " + text); }

 private:
  void Log(std::string call) { calls.push_back(std::move(call)); }
};

}  // namespace parqueta
