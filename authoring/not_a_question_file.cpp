/*
 * Explains to the user why a file cannot be read as a text question source. The detector
 * classifies the bytes, and the switch turns that kind into one message with the next step to
 * take, or into no value for text. The file name never decides the kind; its ending just refines
 * the wording for old binary documents and workbooks.
 */
#include "not_a_question_file.h"

#include "format_detection.h"

#include <QFileInfo>

namespace authoring {

namespace {

// The closing advice shared by the messages for RTF and for Office files of no more exact kind.
QString saveAsText() {
    return QStringLiteral("请在 Word 或 WPS 里打开，用“另存为”选“纯文本（*.txt）”，"
                          "再把存下的 .txt 文件交给本工具。");
}

// An old Word or WPS document, named by its file's ending where that tells which.
QString oldDocument(const QString& ending) {
    // The ending picks the product named: "wps" and "doc" give their own, while anything else,
    // including no file name at all, gives the wording that covers both.
    const QString which = ending == QLatin1String("wps") ? QStringLiteral("WPS 文字文档（.wps）")
                          : ending == QLatin1String("doc")
                              ? QStringLiteral("Word 文档（.doc）")
                              : QStringLiteral("Word 或 WPS 文档（.doc/.wps）");
    return QStringLiteral("这是老格式的 %1，本工具不读：请在 Word 或 WPS 里打开，用“另存为”选"
                          "“Word 文档（*.docx）”，再把存下的文件交给本工具。")
        .arg(which);
}

QString oldWorkbook(const QString& ending) {
    // The same choice for workbooks, between "et", "xls" and the joint wording.
    const QString which = ending == QLatin1String("et") ? QStringLiteral("WPS 表格（.et）")
                          : ending == QLatin1String("xls")
                              ? QStringLiteral("Excel 表格（.xls）")
                              : QStringLiteral("Excel 或 WPS 表格（.xls/.et）");
    return QStringLiteral("这是老格式的 %1，本工具不读：请在 Excel 或 WPS 里打开，用“另存为”选"
                          "“Excel 工作簿（*.xlsx）”，再把存下的文件交给本工具。")
        .arg(which);
}

} // namespace

std::optional<QString> notAQuestionFile(const QByteArray& bytes, const QString& fileName) {
    // Takes what follows the last dot in lower case, so "Paper.DOC" gives "doc". An empty file
    // name gives an empty ending.
    const QString ending = QFileInfo(fileName).suffix().toLower();
    // There is no default label, so a compiler that checks enum switches can point out a kind
    // added later without a message.
    switch (fileKind(bytes)) {
    case FileKind::Text:
        return std::nullopt;
    case FileKind::Empty:
        return QStringLiteral("题目文件是空的：请把题目写进去，保存后再试。");
    case FileKind::WordDocument:
        return oldDocument(ending);
    case FileKind::Workbook:
        return oldWorkbook(ending);
    case FileKind::OfficeDocument:
        return QStringLiteral("这是 Office 或 WPS 文件，不是纯文本的题目文件。") + saveAsText();
    case FileKind::WordPackage:
        return QStringLiteral("这是 Word 或 WPS 文档（.docx），不是纯文本的题目文件：请把它直接"
                              "交给本工具，不写 --format。");
    case FileKind::SheetPackage:
        return QStringLiteral("这是 Excel 或 WPS 表格（.xlsx），不是纯文本的题目文件：请把它直接"
                              "交给本工具，不写 --format。");
    case FileKind::SlidesPackage:
        return QStringLiteral("这是 PowerPoint 演示文稿（.pptx），不是题目文件。"
                              "请把题目按本工具的格式写进记事本，存成 .txt 文件。");
    case FileKind::Zip:
        return QStringLiteral("这是压缩文件（zip），不是题目文件：请先解压，再给出里面的 .txt "
                              "题目文件。");
    case FileKind::Pdf:
        return QStringLiteral("这是 PDF 文件，不是题目文件。请从原来的 Word 文档另存为"
                              "“纯文本（*.txt）”，或把题目复制到记事本里存成 .txt 文件。");
    case FileKind::Rtf:
        return QStringLiteral("这是 RTF 文档，不是纯文本的题目文件。") + saveAsText();
    case FileKind::Bank:
        return QStringLiteral("这是题库文件（data.dat），不是题目文件：题库用 chengxiu-bank "
                              "list、check 或 export 查看；题目文件是记事本存的 .txt 文件。");
    case FileKind::Picture:
        return QStringLiteral("这是图片文件，不是题目文件：图片要在题目里用“图片：文件名”写出。");
    }
    // A value matched by no case is treated like text.
    return std::nullopt;
}

} // namespace authoring
