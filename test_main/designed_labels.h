#pragma once

// The main window's labels as designed for a 1024 x 768 screen, in their
// order of creation: plain data on Qt's core types, so that the start-up
// benchmark's floor can show the same texts without the window's code.

#include "ui/font_faces.h"

#include <QRect>
#include <QRgb>

namespace design {

struct LabelDesign {
    const char* name;
    QRect bounds; // a label takes the size of its text; these are of the designed text
    const char* text;
    const char* face;
    int height; // character height in pixels
    QRgb colour;
    bool bold;
};

// The designed colours (the buttons' and edit fields' too).
inline constexpr QRgb kLime = qRgb(0, 255, 0);
inline constexpr QRgb kYellow = qRgb(255, 255, 0);
inline constexpr QRgb kFuchsia = qRgb(255, 0, 255);
inline constexpr QRgb kSilver = qRgb(192, 192, 192);
inline constexpr QRgb kWhite = qRgb(255, 255, 255);
inline constexpr QRgb kBlue = qRgb(0, 0, 255);

using ui::kKaiFace;
using ui::kSongFace;

// clang-format off
inline constexpr LabelDesign kLabels[] = {
    {"Label1",            {212,  16, 576, 24}, "澄岫  ",                       kKaiFace,  24, kLime,    false},
    {"Label2",            {445,  53,  96, 24}, "初级组  ",                     kKaiFace,  24, kLime,    false},
    {"Label3",            {617, 107,  70, 19}, "姓名:  ",                      kKaiFace,  19, kYellow,  false},
    {"Label4",            {832, 107,  50, 19}, "得分:",                        kKaiFace,  19, kYellow,  false},
    {"Label5",            {884, 107,  11, 19}, "",                             kKaiFace,  19, kFuchsia, true},
    {"Label6",            {  8,   6, 160, 19}, "岚舟软件工作室  ",             kKaiFace,  19, kYellow,  false},
    {"Label7",            {832, 684, 119, 13}, "程序编制: 林澈  ",             kSongFace, 13, kSilver,  false},
    {"Label8",            {832, 638, 189, 13}, "题库版本: 初级组20140921    ", kSongFace, 13, kSilver,  false},
    {"Label9",            { 19, 163,  48, 16}, "Label9",                       kSongFace, 16, kWhite,   false},
    {"Label10",           {404, 576, 104, 16}, "答案是       ",                kSongFace, 16, kYellow,  false},
    {"Label11",           { 46, 593,  64, 16}, "答题卡  ",                     kSongFace, 16, kWhite,   false},
    {"Label12",           {832, 615, 115, 13}, "程序版本: 1.0    ",            kSongFace, 13, kSilver,  false},
    {"Label13",           {832, 661, 163, 13}, "题库容量: 84题          ",     kSongFace, 13, kSilver,  false},
    {"Label_ExerciseNum", {782, 536,  39, 19}, "题  ",                         kSongFace, 19, kLime,    false},
};
// clang-format on

} // namespace design
