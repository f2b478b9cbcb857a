// Building one element definition: the type word picks the builder; the geometry, the
// option reading and the definitions that make no control (STYLE, DLGTYPE, POPUP).
#include <stdexcept>

#include "dialogs/DialogWords.h"
#include "dialogs/Elements.h"

namespace cv::dialogs {
namespace {

// DLGTYPE(option;...): every field, empty ones included, is an option of the window.
void BuildDlgType(ElementBuild& b) {
  // Each Raw call takes one field, so the loop ends once every field has been read, whatever each
  // one held.
  while (b.fields.More()) {
    switch (kDlgTypeOptions.Find(b.fields.Raw())) {
      case DlgTypeOption::DragDrop:
        b.form.acceptDrops = true;
        break;
      case DlgTypeOption::NoSys:
        b.form.RemoveSystemMenu();
        break;
      case DlgTypeOption::NoMin:
        b.form.RemoveMinimiseBox();
        break;
      case DlgTypeOption::OnTop:
        // ONTOP is kept on the interpreter rather than on the form.
        b.in.stayOnTop = true;
        break;
      case DlgTypeOption::SavePos:
        b.form.savePosition = true;
        break;
      case DlgTypeOption::SmallCap:
        b.form.UseSmallCaption();
        break;
      default:
        // A word the table does not know sets the error, but the loop goes on with the next field.
        SetError(b.in, RunError::UnknownOperation);
        break;
    }
  }
}

// POPUP(item|item|...): the whole field text, split at "|".
void BuildPopup(ElementBuild& b) { b.form.SetPopupMenu(SplitItems(b.fields.Rest())); }

}  // namespace

// Only these kinds can become the form's firstFocus through AddElement; TEXT, STATUS, PROGRESS and
// BITMAP elements never do.
bool TakesFocus(ElementKind kind) {
  switch (kind) {
    case ElementKind::Button:
    case ElementKind::TaskIcon:
    case ElementKind::Edit:
    case ElementKind::Check:
    case ElementKind::Radio:
    case ElementKind::List:
    case ElementKind::Combo:
      return true;
    default:
      return false;
  }
}

void BuildElement(TDlgForm& form, const std::string& definition) {
  // The type word picks the builder below; the remaining fields go into one FieldReader, which
  // every builder reads from front to back.
  Definition d = SplitDefinition(definition);
  FieldReader fields(std::move(d.fields));
  ElementBuild b{form, form.interp(), fields};
  // A type word matching no entry builds nothing and sets UnknownOperation.
  switch (kElementTypes.Find(d.type)) {
    case ElementType::Style:
      // STYLE creates no control; ReadStyles reports its own errors straight into the
      // interpreter's error code.
      ReadStyles(fields, form.Styles(), b.in.errorCode);
      break;
    case ElementType::Button:
      BuildButton(b);
      break;
    case ElementType::Edit:
      BuildEdit(b);
      break;
    case ElementType::Text:
      BuildText(b);
      break;
    case ElementType::DlgType:
      BuildDlgType(b);
      break;
    case ElementType::Check:
      BuildCheck(b);
      break;
    case ElementType::Progress:
      BuildProgress(b);
      break;
    case ElementType::Status:
      BuildStatus(b);
      break;
    case ElementType::List:
      BuildList(b);
      break;
    case ElementType::Bitmap:
      BuildBitmap(b);
      break;
    case ElementType::Popup:
      BuildPopup(b);
      break;
    case ElementType::Radio:
      BuildRadio(b);
      break;
    case ElementType::Combo:
      BuildCombo(b);
      break;
    case ElementType::TaskIcon:
      BuildTaskIcon(b);
      break;
    default:
      SetError(b.in, RunError::UnknownOperation);
      break;
  }
}

int32_t DefaultLineHeight(const TDlgForm& form) { return LineHeight(form.PixelsPerInch()); }

bool ReadGeometry(ElementBuild& b, int32_t defaultWidth, int32_t defaultHeight, Geometry& g) {
  std::string name = b.fields.Raw();
  // A bad name is an error, but the element is still built, unnamed, with an empty g.name.
  if (!IsIdentifier(name)) {
    SetError(b.in, RunError::BadElementName);
    name.clear();
  } else if (b.form.Find(name)) {
    SetError(b.in, RunError::ElementFailed);
    return false;
  }
  g.name = std::move(name);
  // Each Numeric call takes the next field; an absent top or left is 10 before scaling.
  g.top = b.form.Scale(b.fields.Numeric(10));
  g.left = b.form.Scale(b.fields.Numeric(10));
  g.width = b.form.Scale(b.fields.Numeric(defaultWidth));
  g.height = b.form.Scale(b.fields.Numeric(defaultHeight));
  return true;
}

win::UniqueHwnd CreateControl(TDlgForm& form, const char* className, const std::string& text,
                              DWORD style, DWORD exStyle, const Geometry& g, int id) {
  // WS_CHILD and WS_VISIBLE are always added to the caller's style; the id passed as the menu
  // handle is the child id that WM_COMMAND carries.
  HWND control = CreateWindowExA(exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                                 g.left, g.top, g.width, g.height, form.Window(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 form.app().Instance(), nullptr);
  // Failure throws rather than setting a script error, so the caller of BuildElement sees the
  // exception.
  if (!control) throw std::runtime_error(std::string("could not create a ") + className);
  // FALSE skips the redraw; the font is set before the control first paints.
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(form.DefaultFont()), FALSE);
  return win::UniqueHwnd(control);
}

void ApplyFontStyle(ElementBuild& b, DialogElement& element, const std::string& styleName) {
  if (styleName.empty()) return;
  if (const DialogStyle* style = b.form.Styles().Find(styleName))
    element.ApplyFont(*style);
  else
    SetError(b.in, RunError::UnknownElementOption);
}

DialogElement& AddElement(ElementBuild& b, std::unique_ptr<DialogElement> element,
                          const Geometry& g) {
  // The name is set before Add so that later Find calls see this element.
  element->SetName(g.name);
  DialogElement& e = b.form.Add(std::move(element));
  // The first focus-taking element in definition order keeps the place; later ones never replace
  // it.
  if (!b.form.firstFocus && TakesFocus(e.Kind())) b.form.firstFocus = &e;
  return e;
}

}  // namespace cv::dialogs
