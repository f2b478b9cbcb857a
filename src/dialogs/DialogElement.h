// The elements of the script's dialog: one base class with the value operations, one
// subclass and one file per kind.
//
// An element owns its control window (and whatever font, brush or picture it made for
// it).  The form finds the element of a control through a window property of the
// control and reflects WM_COMMAND notifications and the WM_CTLCOLOR* messages to it.
#pragma once

#include <memory>
#include <string>

#include "dialogs/StyleRules.h"
#include "interp/ListTarget.h"
#include "win/Handles.h"

namespace cv::dialogs {

class TDlgForm;

enum class ElementKind : uint8_t {
  Bitmap,
  Text,
  Status,
  Progress,
  Button,
  TaskIcon,
  Edit,
  Check,
  Radio,
  List,
  Combo,
};

class DialogElement {
 public:
  DialogElement(TDlgForm& form, ElementKind kind) : form_(form), kind_(kind) {}
  virtual ~DialogElement();
  DialogElement(const DialogElement&) = delete;
  DialogElement& operator=(const DialogElement&) = delete;

  ElementKind Kind() const { return kind_; }
  // The name as the script wrote it; empty for an unnamed element.
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The text events start with: the name with a..z upper-cased.
  std::string EventName() const { return UpperAscii(name_); }

  // The element's own window (the control; for a radio group its frame).
  HWND Window() const { return window_.get(); }
  // The window a "~" reference names: nullptr for the kinds that have no window of their
  // own in the script's eyes (TEXT and BITMAP, drawn on the dialog), although they are
  // built on small windows here.
  virtual HWND ReferenceWindow() const { return Window(); }
  // Takes ownership of the control and marks it as this element's.
  void Attach(win::UniqueHwnd window);

  // --- values (false: the kind has no such value, error 23) ---------------------------
  virtual bool ReadValue(std::string& /*value*/) { return false; }
  virtual bool SetValue(const std::string& value) = 0;
  virtual bool Clear() { return false; }
  virtual bool ClearSelection() { return Clear(); }

  // --- state --------------------------------------------------------------------------
  // Keyboard focus for windowed kinds (TEXT and BITMAP ignore it); a hidden or disabled
  // control is left alone.
  virtual void Focus();
  virtual void Enable(bool enabled);
  virtual void Show(bool visible);

  // Follows a change of the form's client area (the status panel keeps to the bottom).
  virtual void Dock() {}

  // The element as a list (LIST and COMBO only).
  virtual ListTarget* AsList() { return nullptr; }

  // --- messages reflected by the form ------------------------------------------------
  // A WM_COMMAND notification from the control (or one of its children).
  virtual void OnCommand(int /*code*/) {}
  // WM_CTLCOLOR*: the brush to paint with, after setting the DC's colours; nullptr
  // leaves the message to the default handling.
  virtual HBRUSH OnControlColour(HDC dc);

  // --- styles -------------------------------------------------------------------------
  // Colours, font name and size, bold and italic (bold and italic only ever added).
  virtual void ApplyStyle(const DialogStyle& style);
  // Font only: name, size, bold and italic.
  void ApplyFont(const DialogStyle& style);

 protected:
  TDlgForm& form() const { return form_; }
  // Raises NAME + word as the pending event.
  void Raise(const char* word) const;
  // Sets a font on the control (and its children) and keeps it.
  void UseFont(win::UniqueFont font);
  HFONT Font() const;

  // Colours set by a style; painted through OnControlColour.
  bool coloured_ = false;
  COLORREF textColour_ = 0;
  win::UniqueBrush backBrush_;
  COLORREF backColour_ = 0;
  bool transparent_ = false;

 private:
  TDlgForm& form_;  // not owned
  ElementKind kind_;
  std::string name_;
  win::UniqueHwnd window_;
  win::UniqueFont font_;
  bool bold_ = false;
  bool italic_ = false;
};

// The element a control belongs to (the control itself or one of its parents up to the
// form), or nullptr.
DialogElement* ElementOfWindow(HWND control, HWND form);

}  // namespace cv::dialogs
