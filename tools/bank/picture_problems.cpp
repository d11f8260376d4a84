/*
 * Turns what is known about a stored picture into Chinese sentences for the user. pictureProblem
 * judges a single picture and leaves the two OLE-wrapped kinds to oleProblem; OleWrappedCount
 * tallies those same kinds. oleWrappedAdvice reads the tally as it stands, so the pictures must be
 * added before it is called.
 */
#include "picture_problems.h"

#include <QDir>

namespace bank {

namespace {

// Has no full stop: each caller carries the sentence on.
QString wrapped() {
    return QStringLiteral("图片是用 Access“插入对象”放进去的，外面包着 OLE 数据");
}

// The packaged file's name with a blank in front, or nothing.
QString named(const QString& fileName) {
    // An empty name leaves no blanks either, so the Chinese sentence closes up around the gap.
    return fileName.isEmpty() ? QString() : QLatin1Char(' ') + fileName + QLatin1Char(' ');
}

QString oleProblem(const PictureInfo& picture) {
    const OlePackage& ole = picture.ole;
    // Tested before ole.kind, so a picture with a PNG inside never gets one of the sentences
    // below. The name has a blank only in front because a closing bracket follows it.
    if (picture.kind == PictureInfo::Kind::OleWrappedPng)
        return wrapped() +
               QStringLiteral("，程序显示不了（里面是 PNG 图片%1）。")
                   .arg(ole.fileName.isEmpty() ? QString() : QLatin1Char(' ') + ole.fileName);
    switch (ole.kind) {
    case OlePackage::Kind::OtherClass:
        return wrapped() +
               QStringLiteral("，里面是 %1 对象，不是 PNG 图片，程序显示不了。").arg(ole.className);
    case OlePackage::Kind::File:
        return wrapped() + QStringLiteral("，里面的文件%1不是有效的 PNG 图片，程序显示不了。")
                               .arg(named(ole.fileName));
    case OlePackage::Kind::NotOle:
    case OlePackage::Kind::Damaged:
        break;
    }
    return wrapped() + QStringLiteral("，但这些数据残缺不全，取不出里面的图片，程序显示不了。");
}

} // namespace

QString pictureProblem(const PictureInfo& picture) {
    switch (picture.kind) {
    case PictureInfo::Kind::Png:
        return QString();
    case PictureInfo::Kind::Empty:
        return QStringLiteral("图片是空的。");
    case PictureInfo::Kind::Null:
        return QStringLiteral("没有图片。");
    case PictureInfo::Kind::OleWrappedPng:
    case PictureInfo::Kind::OleWrapped:
        return oleProblem(picture);
    case PictureInfo::Kind::Invalid:
        break;
    }
    return QStringLiteral("图片不是有效的 PNG 图片。");
}

// Other kinds change nothing, so total() stays 0 for a bank without wrapped pictures.
void OleWrappedCount::add(const PictureInfo& picture) {
    if (picture.kind == PictureInfo::Kind::OleWrappedPng)
        ++withPng;
    else if (picture.kind == PictureInfo::Kind::OleWrapped)
        ++withoutPng;
}

// With withPng 3, withoutPng 2 and notice set, five lines result: the notice counting 5, three on
// export and build, and one for the 2 pictures to supply by hand.
QStringList oleWrappedAdvice(const OleWrappedCount& count, const QString& bankPath, bool notice) {
    QStringList lines;
    if (count.total() == 0)
        return lines;
    if (notice)
        lines << QStringLiteral("注意：有 %1 道题的").arg(count.total()) + wrapped() +
                     QStringLiteral("，程序显示不了（显示“图片显示失败!”）。");
    if (count.withPng > 0)
        lines << QStringLiteral("修补办法：用 export 把题库导出到一个新文件夹，导出的是 OLE "
                                "数据里面的 PNG 图片；再用 build 从这个文件夹做一个新题库，"
                                "新题库里是普通的 PNG 图片，程序能显示。例如：")
              << QStringLiteral("  chengxiu-bank export %1 导出")
                     .arg(QDir::toNativeSeparators(bankPath))
              << QStringLiteral("  chengxiu-bank build 导出 -o %1")
                     .arg(QDir::toNativeSeparators(QStringLiteral("导出/data.dat")));
    if (count.withoutPng > 0)
        lines << QStringLiteral("有 %1 道题的 OLE 数据里没有能用的 PNG 图片，导出时得不到它们的"
                                "图片：请把这几题的图片另存为 PNG，放进导出的文件夹，在 "
                                "answers.csv 的 file 一列写上文件名，再用 build 做题库。")
                     .arg(count.withoutPng);
    return lines;
}

} // namespace bank
