// The words of the DIALOG command: its sub-commands and the element type words that
// begin CREATE's definitions.
#pragma once

#include <cstdint>

#include "interp/Keywords.h"

namespace cv::dialogs {

// DIALOG's sub-commands.
enum class DialogWord : uint8_t {
  // A word matching no entry is handled by DialogCommand's default case, which reports
  // UnknownOperation unless an error is already set.
  None,
  Title,
  Set,
  Focus,
  Clear,
  ClearSel,
  Close,
  Cursor,
  Hide,
  Enable,
  Disable,
  Show,
  Create,
  Popup,
};
// Each entry's number is the 1-based position at which its word begins in the joined text. Words
// may share letters: HIDE occupies 38 to 41, and ENABLE starts on its final E at 41. CLEAR and
// CLEARSEL each have their own position.
inline constexpr auto kDialogWords =
    MakeKeywords<DialogWord>("TITLESETFOCUSCLEARCLEARSELCLOSECURSORHIDENABLEDISABLESHOWCREATEPOPUP",
                             {
                                 {1, DialogWord::Title, "TITLE"},
                                 {6, DialogWord::Set, "SET"},
                                 {9, DialogWord::Focus, "FOCUS"},
                                 {14, DialogWord::Clear, "CLEAR"},
                                 {19, DialogWord::ClearSel, "CLEARSEL"},
                                 {27, DialogWord::Close, "CLOSE"},
                                 {32, DialogWord::Cursor, "CURSOR"},
                                 {38, DialogWord::Hide, "HIDE"},
                                 {41, DialogWord::Enable, "ENABLE"},
                                 {47, DialogWord::Disable, "DISABLE"},
                                 {54, DialogWord::Show, "SHOW"},
                                 {58, DialogWord::Create, "CREATE"},
                                 {64, DialogWord::Popup, "POPUP"},
                             });

// Element type words of DIALOG CREATE's definitions.
enum class ElementType : uint8_t {
  None,
  // Style, DlgType and Popup have no ElementKind of the same name. The other words share their
  // names with ElementKind values.
  Style,
  Button,
  Edit,
  Text,
  DlgType,
  Check,
  Progress,
  Status,
  List,
  Bitmap,
  Popup,
  Radio,
  Combo,
  TaskIcon,
};
// The positions follow the same rule as kDialogWords, with shared letters: EDIT ends and TEXT
// begins at 15, PROGRESS and STATUS share the S at 38, and BITMAP and POPUP share the P at 53.
inline constexpr auto kElementTypes = MakeKeywords<ElementType>(
    "STYLEBUTTONEDITEXTDLGTYPECHECKPROGRESSTATUSLISTBITMAPOPUPRADIOCOMBOTASKICON",
    {
        {1, ElementType::Style, "STYLE"},
        {6, ElementType::Button, "BUTTON"},
        {12, ElementType::Edit, "EDIT"},
        {15, ElementType::Text, "TEXT"},
        {19, ElementType::DlgType, "DLGTYPE"},
        {26, ElementType::Check, "CHECK"},
        {31, ElementType::Progress, "PROGRESS"},
        {38, ElementType::Status, "STATUS"},
        {44, ElementType::List, "LIST"},
        {48, ElementType::Bitmap, "BITMAP"},
        {53, ElementType::Popup, "POPUP"},
        {58, ElementType::Radio, "RADIO"},
        {63, ElementType::Combo, "COMBO"},
        {68, ElementType::TaskIcon, "TASKICON"},
    });

}  // namespace cv::dialogs
