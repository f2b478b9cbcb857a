// The option words of BITMAP and DLGTYPE definitions, read as packed keywords (a
// leading part of a word selects it).
#pragma once

#include <cstdint>

#include "interp/Keywords.h"

namespace cv::dialogs {

// BITMAP's option words.
enum class BitmapOption : uint8_t { None, Click, Hand, Cross, Stretch };
inline constexpr auto kBitmapOptions = MakeKeywords<BitmapOption>(
    "CLICK;HAND;CROSS;STRETCH;", {
                                     {1, BitmapOption::Click, "CLICK"},
                                     {7, BitmapOption::Hand, "HAND"},
                                     {12, BitmapOption::Cross, "CROSS"},
                                     {18, BitmapOption::Stretch, "STRETCH"},
                                 });

// DLGTYPE's option words.
enum class DlgTypeOption : uint8_t { None, DragDrop, NoSys, NoMin, OnTop, SavePos, SmallCap };
inline constexpr auto kDlgTypeOptions = MakeKeywords<DlgTypeOption>(
    "DRAGDROP;NOSYS;NOMIN;ONTOP;SAVEPOS;SMALLCAP;", {
                                                        {1, DlgTypeOption::DragDrop, "DRAGDROP"},
                                                        {10, DlgTypeOption::NoSys, "NOSYS"},
                                                        {16, DlgTypeOption::NoMin, "NOMIN"},
                                                        {22, DlgTypeOption::OnTop, "ONTOP"},
                                                        {28, DlgTypeOption::SavePos, "SAVEPOS"},
                                                        {36, DlgTypeOption::SmallCap, "SMALLCAP"},
                                                    });

}  // namespace cv::dialogs
