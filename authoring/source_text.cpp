#include "source_text.h"

#include <QStringDecoder>

namespace authoring {

SourceText decodeSource(const QByteArray& input) {
    SourceText text;
    QByteArray bytes = input;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QList<QByteArray> rawLines = bytes.split('\n');
    for (int i = 0; i < rawLines.size(); ++i) {
        QByteArray raw = rawLines.at(i);
        if (raw.endsWith('\r'))
            raw.chop(1);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString line = decoder.decode(raw);
        if (decoder.hasError()) {
            text.problems.push_back(
                {0, i + 1, QStringLiteral("不是 UTF-8 文字（请把文件另存为 UTF-8 编码）。")});
            line.clear();
        }
        text.lines << line;
    }
    // A final line end makes no extra line.
    if (text.lines.size() > 1 && text.lines.back().isEmpty())
        text.lines.removeLast();
    return text;
}

} // namespace authoring
