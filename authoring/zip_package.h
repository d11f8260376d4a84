#pragma once

// A zip package held in memory (a .docx or .xlsx), its parts read by name
// through minizip. Whatever could unpack beyond reason is refused before or while it
// is read: more than 10 000 entries, more than 64 MiB unpacked in all, a part
// unpacking to over 100 times its packed size, an encrypted part, a damaged
// or truncated archive. Each refusal is one line for the teacher.

#include <QByteArray>
#include <QString>
#include <optional>

namespace authoring {

// Which kind of Office Open XML file a package is, for the words of its refusals.
enum class OfficePackage { Document, Workbook };

// "Word 文档" or "Excel 表格", and the like, as a refusal names the file.
struct PackageWords {
    QString noun;   // 文档, 表格
    QString suites; // Word 或 WPS, Excel 或 WPS
    QString kind;   // Word 文档, Excel 表格
    QString ending; // .docx, .xlsx
};
PackageWords packageWords(OfficePackage package);

class ZipPackage {
public:
    explicit ZipPackage(const QByteArray& bytes, OfficePackage package = OfficePackage::Document);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // Why the package cannot be read at all; empty when it opened.
    const QString& problem() const { return problem_; }

    bool has(const QString& name) const;
    // The part `name` (letter case aside, as Office names them) unpacked, or
    // nothing with `problem` set.
    std::optional<QByteArray> read(const QString& name, QString& problem) const;
    // The part `name` when the package has it; empty when it has not, when
    // reading it fails (`problem` then says why) or when `problem` is already set.
    QByteArray readOptional(const QString& name, QString& problem) const;

    static constexpr qint64 kMaxUnpacked = 64 * 1024 * 1024;
    static constexpr qint64 kMaxEntries = 10000;
    static constexpr qint64 kMaxRatio = 100;

private:
    void checkEntries();

    struct MemoryFile {
        QByteArray bytes;
        qint64 position = 0;
    };
    friend struct ZipCallbacks;
    MemoryFile file_;
    PackageWords words_;
    void* zip_ = nullptr; // minizip's unzFile
    QString problem_;
};

} // namespace authoring
