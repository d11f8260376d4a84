/*
 * Recognises content that is not a plain text question file by its leading bytes and returns a
 * message that names the kind and tells the user what to do instead. Blank content is tested
 * first, then one signature after another, and the first match decides. OLE compound files and zip
 * archives each serve several formats, so a helper searches their whole content for names that
 * tell the formats apart. A result of nullopt means only that no known kind matched, not that the
 * questions in the text are well formed.
 */
#include "file_kind.h"

namespace authoring {

namespace {

const char* const kSaveAsText = "请在 Word 或 WPS 里打开，用“另存为”选“纯文本（*.txt）”，"
                                "再把存下的 .txt 文件交给本工具。";

bool startsWith(const QByteArray& bytes, const char* magic, int size) {
    return bytes.startsWith(QByteArray::fromRawData(magic, size));
}

// A name as an OLE compound file (.doc, .xls, .wps, .et) stores it in its directory.
bool holdsUtf16Name(const QByteArray& bytes, const char* name) {
    // Each ASCII character is followed by a zero byte, which is UTF-16 little-endian: "Book" is
    // searched as 42 00 6F 00 6F 00 6B 00.
    QByteArray utf16;
    for (const char* c = name; *c; ++c)
        utf16.append(*c).append('\0');
    return bytes.contains(utf16);
}

std::optional<QString> compoundDocument(const QByteArray& bytes) {
    if (holdsUtf16Name(bytes, "WordDocument"))
        return QStringLiteral("这是 Word 或 WPS 文档（.doc/.wps），不是纯文本的题目文件。") +
               QString::fromUtf8(kSaveAsText);
    if (holdsUtf16Name(bytes, "Workbook") || holdsUtf16Name(bytes, "Book"))
        return QStringLiteral("这是 Excel 或 WPS 表格（.xls/.et），不是题目文件。"
                              "请把题目按本工具的格式写进记事本，存成 .txt 文件。");
    // A compound file with neither name still gets an answer, only a less specific one.
    return QStringLiteral("这是 Office 或 WPS 文件，不是纯文本的题目文件。") +
           QString::fromUtf8(kSaveAsText);
}

std::optional<QString> zipArchive(const QByteArray& bytes) {
    // The names of an Office Open XML package's parts are stored in plain text.
    if (bytes.contains("word/"))
        return QStringLiteral("这是 Word 或 WPS 文档（.docx），不是纯文本的题目文件。") +
               QString::fromUtf8(kSaveAsText);
    if (bytes.contains("xl/"))
        return QStringLiteral("这是 Excel 或 WPS 表格（.xlsx），不是题目文件。"
                              "请把题目按本工具的格式写进记事本，存成 .txt 文件。");
    if (bytes.contains("ppt/"))
        return QStringLiteral("这是 PowerPoint 演示文稿（.pptx），不是题目文件。"
                              "请把题目按本工具的格式写进记事本，存成 .txt 文件。");
    return QStringLiteral("这是压缩文件（zip），不是题目文件：请先解压，再给出里面的 .txt "
                          "题目文件。");
}

bool isBank(const QByteArray& bytes) {
    // The signature stands after four leading bytes; both names are exactly 15 characters long, so
    // the slice can be compared whole. A shorter file gives a shorter slice and no match.
    const QByteArray kind = bytes.mid(4, 15);
    return kind == "Standard Jet DB" || kind == "Standard ACE DB";
}

bool onlyBlanks(const QByteArray& bytes) {
    QByteArray rest = bytes;
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest.remove(0, 3);
    else if (rest.startsWith("\xFF\xFE") || rest.startsWith("\xFE\xFF"))
        rest.remove(0, 2);
    // Zero bytes count as blank so that blanks and line ends stored as UTF-16 are recognised too.
    // With no bytes left the loop does not run and the file counts as empty.
    for (const char c : rest) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0')
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> notAQuestionFile(const QByteArray& bytes) {
    if (onlyBlanks(bytes))
        return QStringLiteral("题目文件是空的：请把题目写进去，保存后再试。");
    if (startsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return compoundDocument(bytes);
    if (startsWith(bytes, "PK\x03\x04", 4))
        return zipArchive(bytes);
    if (bytes.startsWith("%PDF-"))
        return QStringLiteral("这是 PDF 文件，不是题目文件。请从原来的 Word 文档另存为"
                              "“纯文本（*.txt）”，或把题目复制到记事本里存成 .txt 文件。");
    if (bytes.startsWith("{\\rtf"))
        return QStringLiteral("这是 RTF 文档，不是纯文本的题目文件。") +
               QString::fromUtf8(kSaveAsText);
    if (isBank(bytes))
        return QStringLiteral("这是题库文件（data.dat），不是题目文件：题库用 chengxiu-bank "
                              "list、check 或 export 查看；题目文件是记事本存的 .txt 文件。");
    if (startsWith(bytes, "\x89PNG", 4) || startsWith(bytes, "\xFF\xD8\xFF", 3) ||
        bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QStringLiteral("这是图片文件，不是题目文件：图片要在题目里用“图片：文件名”写出。");
    return std::nullopt;
}

} // namespace authoring
