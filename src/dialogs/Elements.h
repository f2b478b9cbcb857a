// Building elements from their definitions: the context every builder gets, the
// common geometry and option reading, and one builder per element kind (each in the
// file of its kind).  ElementFactory.cpp picks the builder by the type word.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dialogs/DefinitionFields.h"
#include "dialogs/DlgForm.h"
#include "dialogs/ElementOptions.h"

namespace cv::dialogs {

// What a builder works with: the form under construction and the definition's fields.
struct ElementBuild {
  TDlgForm& form;
  Interp& in;
  FieldReader& fields;
};

// Name and place of a control, in pixels of the client area (already scaled).
struct Geometry {
  std::string name;  // empty when the name broke the identifier rule (error 23)
  int32_t top = 10;
  int32_t left = 10;
  int32_t width = 0;
  int32_t height = 0;
};

// Reads name; top [10]; left [10]; width; height.  A name that is no identifier is
// error 23 (the element stays unnamed, the definition goes on); a name another element
// has is error 21, and then false: the builder creates nothing and reads no further.
bool ReadGeometry(ElementBuild& b, int32_t defaultWidth, int32_t defaultHeight, Geometry& g);

// The default height of single-line elements on this screen, before scaling.
int32_t DefaultLineHeight(const TDlgForm& form);

// A child control of the form at the geometry, visible, with the dialog's font.
win::UniqueHwnd CreateControl(TDlgForm& form, const char* className, const std::string& text,
                              DWORD style, DWORD exStyle, const Geometry& g, int id);

// The kinds that take the keyboard (and may be the first to get it).
bool TakesFocus(ElementKind kind);

// Adds a built element to the form under its name and, for the kinds that take the
// keyboard, makes it the first to get the focus if none is yet.
DialogElement& AddElement(ElementBuild& b, std::unique_ptr<DialogElement> element,
                          const Geometry& g);

// The style field of BUTTON and STATUS: empty, or the name of a style whose font the
// element takes; anything else is error 16.
void ApplyFontStyle(ElementBuild& b, DialogElement& element, const std::string& styleName);

// One option field of TEXT, EDIT, CHECK, RADIO, LIST or COMBO: an empty field is none;
// a style name applies the style; otherwise the field is looked up as a whole word, in
// any case, in the kind's options and apply(option) runs; neither is error 16.
template <class Id, size_t Rows, class Apply>
void ReadOption(ElementBuild& b, DialogElement& element, std::string_view field,
                const OptionWords<Id, Rows>& options, Apply&& apply) {
  if (field.empty()) return;
  if (const DialogStyle* style = b.form.Styles().Find(field)) {
    element.ApplyStyle(*style);
    return;
  }
  const Id option = options.Find(field);
  if (option == Id::None)
    SetError(b.in, RunError::UnknownElementOption);
  else
    apply(option);
}

// Every remaining field as one option (ReadOption), until no field text is left.
template <class Id, size_t Rows, class Apply>
void ReadOptions(ElementBuild& b, DialogElement& element, const OptionWords<Id, Rows>& options,
                 Apply&& apply) {
  while (b.fields.More()) ReadOption(b, element, b.fields.Raw(), options, apply);
}

void BuildBitmap(ElementBuild& b);
void BuildText(ElementBuild& b);
void BuildStatus(ElementBuild& b);
void BuildProgress(ElementBuild& b);
void BuildButton(ElementBuild& b);
void BuildTaskIcon(ElementBuild& b);
void BuildEdit(ElementBuild& b);
void BuildCheck(ElementBuild& b);
void BuildRadio(ElementBuild& b);
void BuildList(ElementBuild& b);
void BuildCombo(ElementBuild& b);

}  // namespace cv::dialogs
