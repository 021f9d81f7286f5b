#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "Application.h"
#include "Handles.h"
#include "about/AboutClick.h"
#include "about/FormSettings.h"

namespace parqueta::win32 {

// The About box as real Win32 controls (statics, read-only edits, a push button)
// on a cream panel, so screen readers and automation see ordinary controls. Its
// controls, content and layout come from TFormSettings's table, laid out for the
// resolution of the monitor it is on and again when it moves to another. Where
// the box is taller than the monitor's work area it is cut to it and the panel
// scrolls; a control the keyboard moves to scrolls into view.
class AboutBox final : public AboutHost {
 public:
  // Creates the box hidden; null when the system refuses.
  static std::unique_ptr<AboutBox> Create(Application& application);
  ~AboutBox() override;
  AboutBox(const AboutBox&) = delete;
  AboutBox& operator=(const AboutBox&) = delete;

  // Lays the box out, centres it on the screen and shows it with Close focused.
  void Show();
  HWND Handle() const { return window_.Get(); }
  // Tab, Enter, Space and Escape as in a dialog; true when the message was used.
  bool TranslateDialogMessage(MSG& message);

  // AboutHost
  TextExtent MeasureText(AboutFont font, const std::string& text) override;
  int TextHeight(AboutFont font) override;
  int SetOuterHeight(int height) override;
  void FocusCloseButton() override { focusClose_ = true; }
  std::optional<FileVersion> ReadFileVersion() override;
  void OpenDocument(const std::string& target) override;
  void CloseBox() override { application_.Terminate(); }

 private:
  explicit AboutBox(Application& application) : application_(application) {}
  bool CreateFonts();
  void CreateControls();
  HWND AddControl(const AboutControl& control);
  HWND Child(const AboutControl& control);
  // The design at this resolution: fonts, picture and every control's place
  // and size before the show handler sizes them to their text.
  void Rescale(int dpi);
  void LoadSample();
  void ApplyLayout();
  // The panel as tall as the box would be without the monitor's limit, shifted
  // by the scroll position; Close kept its distance from the panel's bottom.
  void LayoutPanel();
  void ScrollTo(int position);
  void ScrollFocusIntoView();
  RECT WorkArea() const;
  void CentreOnScreen();

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK LinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR data);
  static LRESULT HandleLinkMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   AboutBox* box);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnDpiChanged(int dpi, const RECT& suggested);
  void OnVerticalScroll(int request);
  LRESULT HandlePanelMessage(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id, int code);

  Application& application_;
  TFormSettings form_;
  UniqueWindow window_;
  // The controls' windows in the table's order, the panel first; destroyed
  // with the box's window.
  std::array<HWND, kAboutControlTable.size()> children_{};
  HWND panel_ = nullptr;
  HWND editEmail_ = nullptr;
  HWND editWeb_ = nullptr;
  HWND buttonClose_ = nullptr;
  HWND lastFocus_ = nullptr;
  bool focusClose_ = false;
  AboutClick linkClick_;
  std::array<UniqueGdiObject, std::size(kAboutFonts)> fonts_;
  UniqueGdiObject creamBrush_;
  UniqueGdiObject sample_;
  int dpi_ = LayoutScale::kDesignDpi;
  // The client height the box would have if the monitor were tall enough.
  int contentHeight_ = 0;
  bool scrolls_ = false;
  int scrollPosition_ = 0;
};

}  // namespace parqueta::win32
