/*
 * Turns a question's picture, whether stored bytes or a file, into an image or a message the
 * teacher can read. Both sources end in decodeTeacherPicture(), which picks the decoder from the
 * first bytes. A failure comes back as the problem text beside a null image; a question without a
 * picture gives neither image nor problem.
 */
#include "teacher_picture.h"

#include "png/png_decode.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace authoring {

namespace {

// The kind of picture by its first bytes; empty when it is none we read.
QByteArray pictureKind(const QByteArray& bytes) {
    if (bytes.startsWith(pic::pngSignature()))
        return "png";
    if (bytes.startsWith("\xff\xd8\xff"))
        return "jpeg";
    // Two letters are a weak mark: a text that starts with "BM" passes here and is refused later,
    // when the reader returns a null image.
    if (bytes.startsWith("BM"))
        return "bmp";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return "gif";
    return QByteArray();
}

} // namespace

TeacherPicture decodeTeacherPicture(const QByteArray& bytes, const QString& name) {
    const QByteArray kind = pictureKind(bytes);
    if (kind.isEmpty())
        return {QImage(),
                QStringLiteral("图片文件 %1 不是 PNG、JPEG、BMP 或 GIF 图片。").arg(name)};
    if (kind == "png") {
        const pic::PngDecodeResult decoded = pic::decodePng(bytes);
        // One arg() call fills both places, so a "%2" within the file's name is not replaced.
        if (!decoded.ok())
            return {QImage(), QStringLiteral("图片文件 %1 不是有效的 PNG 图片（%2）。")
                                  .arg(name, decoded.problem)};
        return {*decoded.image, QString()};
    }
    const QString kindName = QString::fromLatin1(kind.toUpper());
    // Qt's formats depend on the installed plugins, so a good JPEG may still be unreadable here;
    // that gets its own message.
    if (!QImageReader::supportedImageFormats().contains(kind))
        return {QImage(), QStringLiteral("图片文件 %1 是 %2 图片，这里的工具读不了这种图片；"
                                         "请把它另存为 PNG 图片。")
                              .arg(name, kindName)};
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, kind);
    const QImage image = reader.read();
    if (image.isNull())
        return {QImage(),
                QStringLiteral("图片文件 %1 不是有效的 %2 图片，读不出图像。").arg(name, kindName)};
    return {image, QString()};
}

TeacherPicture loadTeacherPicture(const QString& path, const QString& name) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {QImage(), QStringLiteral("找不到图片文件 %1。").arg(name)};
    return decodeTeacherPicture(file.readAll(), name);
}

TeacherPicture teacherPictureOf(const SourceQuestion& q, const QDir& base) {
    // The name decides: without it, stored bytes are ignored too.
    if (q.picture.isEmpty())
        return TeacherPicture();
    return q.pictureBytes.isEmpty() ? loadTeacherPicture(base.filePath(q.picture), q.picture)
                                    : decodeTeacherPicture(q.pictureBytes, q.picture);
}

} // namespace authoring
