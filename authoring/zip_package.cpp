/*
 * Opens a zip archive held in memory through minizip and unpacks single parts by name, turning
 * down archives and parts that break its checks. The constructor hands minizip a set of callbacks
 * that work on `file_`, then goes through the directory once to judge entry count and total size.
 * A refusal there stays in `problem_`, which has() and read() test before they touch `zip_`, as
 * that may be null. Limits on one part are applied in read(). Lookups and reads move minizip's
 * current entry and the shared stream position, even in const methods, so two threads must not use
 * one package at once.
 */
#include "zip_package.h"

#include <minizip/unzip.h>

#include <cstring>

namespace authoring {

// minizip reads the archive through these, from the bytes in memory.
struct ZipCallbacks {
    using MemoryStream = ZipPackage::MemoryFile;

    // The stream handed back is `opaque` itself, the package's `file_`, so there is one read
    // position and nothing to allocate. A mode other than plain reading fails the open.
    static voidpf openMemory(voidpf opaque, const void*, int mode) {
        if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
            return nullptr;
        return opaque;
    }

    static uLong readMemory(voidpf, voidpf stream, void* buf, uLong size) {
        auto* s = static_cast<MemoryStream*>(stream);
        // Clamped to the bytes that are left, so a read at the end comes back short: with 10 left
        // and 16 asked for, n is 10.
        const qint64 left = qint64(s->bytes.size()) - s->position;
        const qint64 n = qMin(qint64(size), qMax<qint64>(left, 0));
        if (n > 0)
            std::memcpy(buf, s->bytes.constData() + s->position, size_t(n));
        s->position += n;
        return uLong(n);
    }

    static uLong writeMemory(voidpf, voidpf, const void*, uLong) { return 0; }

    static ZPOS64_T tellMemory(voidpf, voidpf stream) {
        return ZPOS64_T(static_cast<MemoryStream*>(stream)->position);
    }

    static long seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
        auto* s = static_cast<MemoryStream*>(stream);
        qint64 base = 0;
        if (origin == ZLIB_FILEFUNC_SEEK_CUR)
            base = s->position;
        else if (origin == ZLIB_FILEFUNC_SEEK_END)
            base = s->bytes.size();
        // `offset` is unsigned, so a negative distance arrives as a huge number and the first test
        // stops it before the cast. Landing exactly on the end is allowed: in 100 bytes, 40 on
        // from position 60 succeeds and 41 fails.
        if (offset > ZPOS64_T(s->bytes.size()) || base + qint64(offset) > s->bytes.size())
            return -1;
        s->position = base + qint64(offset);
        return 0;
    }

    // Nothing to release here: the bytes belong to the package.
    static int closeMemory(voidpf, voidpf) { return 0; }
    static int errorMemory(voidpf, voidpf) { return 0; }
};

PackageWords packageWords(OfficePackage package) {
    if (package == OfficePackage::Workbook)
        return {QStringLiteral("表格"), QStringLiteral("Excel 或 WPS"),
                QStringLiteral("Excel 表格"), QStringLiteral(".xlsx")};
    return {QStringLiteral("文档"), QStringLiteral("Word 或 WPS"), QStringLiteral("Word 文档"),
            QStringLiteral(".docx")};
}

namespace {

QString damaged(const PackageWords& w) {
    return QStringLiteral("%1已损坏或不完整（zip 包读不了）：请在 %2 里打开它，另存一份 %3 再试。")
        .arg(w.noun, w.suites, w.ending);
}

QString tooLarge(const PackageWords& w) {
    return QStringLiteral("%1解压后太大（超过 64 MiB，或某一部分比压缩时大 100 倍以上），"
                          "不像正常的 %2，没有读取。")
        .arg(w.noun, w.kind);
}

} // namespace

ZipPackage::ZipPackage(const QByteArray& bytes, OfficePackage package)
    : words_(packageWords(package)) {
    file_.bytes = bytes;
    zlib_filefunc64_def functions{};
    functions.zopen64_file = ZipCallbacks::openMemory;
    functions.zread_file = ZipCallbacks::readMemory;
    functions.zwrite_file = ZipCallbacks::writeMemory;
    functions.ztell64_file = ZipCallbacks::tellMemory;
    functions.zseek64_file = ZipCallbacks::seekMemory;
    functions.zclose_file = ZipCallbacks::closeMemory;
    functions.zerror_file = ZipCallbacks::errorMemory;
    // minizip keeps this pointer while the archive is open, so `file_` must stay at its address
    // until unzClose.
    functions.opaque = &file_;
    zip_ = unzOpen2_64("", &functions);
    if (!zip_) {
        problem_ = damaged(words_);
        return;
    }
    checkEntries();
}

ZipPackage::~ZipPackage() {
    // Null when opening failed. This body runs before the members are destroyed, so `file_` still
    // exists when minizip closes its stream.
    if (zip_)
        unzClose(zip_);
}

// Judges the archive by the sizes its directory states, without unpacking. After a refusal the
// archive stays open until the destructor.
void ZipPackage::checkEntries() {
    unz_global_info64 info{};
    if (unzGetGlobalInfo64(zip_, &info) != UNZ_OK) {
        problem_ = damaged(words_);
        return;
    }
    // Checked before the walk, so this also bounds the number of rounds below.
    if (info.number_entry > ZPOS64_T(kMaxEntries)) {
        problem_ = QStringLiteral("%1里的文件多得异常（超过 %2 个），不像正常的 %3，没有读取。")
                       .arg(words_.noun)
                       .arg(kMaxEntries)
                       .arg(words_.kind);
        return;
    }
    qint64 total = 0;
    for (int status = unzGoToFirstFile(zip_); status != UNZ_END_OF_LIST_OF_FILE;
         status = unzGoToNextFile(zip_)) {
        unz_file_info64 entry{};
        // The end of the list is the one normal way out of the loop; another status that is not
        // UNZ_OK means a broken directory.
        if (status != UNZ_OK ||
            unzGetCurrentFileInfo64(zip_, &entry, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            problem_ = damaged(words_);
            return;
        }
        // The entry is tested alone first, so neither the cast nor the sum can overflow. Two
        // entries of 40 MiB each pass the first test, and the second then takes the total to 80
        // MiB and is refused.
        if (entry.uncompressed_size > ZPOS64_T(kMaxUnpacked) ||
            (total += qint64(entry.uncompressed_size)) > kMaxUnpacked) {
            problem_ = tooLarge(words_);
            return;
        }
    }
}

bool ZipPackage::has(const QString& name) const {
    return problem_.isEmpty() && unzLocateFile(zip_, name.toUtf8().constData(), 2) == UNZ_OK;
}

QByteArray ZipPackage::readOptional(const QString& name, QString& problem) const {
    // A missing part leaves `problem` as it was, which tells it from a part that failed to read.
    if (!problem.isEmpty() || !has(name))
        return QByteArray();
    return read(name, problem).value_or(QByteArray());
}

std::optional<QByteArray> ZipPackage::read(const QString& name, QString& problem) const {
    if (!problem_.isEmpty()) {
        problem = problem_;
        return std::nullopt;
    }
    // The 2 makes minizip ignore letter case. A match also becomes the current entry, which the
    // calls below work on.
    if (unzLocateFile(zip_, name.toUtf8().constData(), 2) != UNZ_OK) {
        problem =
            QStringLiteral("%1里缺少 %2，不是完整的 %3。").arg(words_.noun, name, words_.kind);
        return std::nullopt;
    }
    unz_file_info64 entry{};
    if (unzGetCurrentFileInfo64(zip_, &entry, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        problem = damaged(words_);
        return std::nullopt;
    }
    // Bit 0 of the zip flags marks an encrypted entry. Tested before opening, so that the message
    // names the password and not damage.
    if (entry.flag & 1) {
        problem = QStringLiteral("%1加了密码：请在 %2 里去掉密码，另存后再试。")
                      .arg(words_.noun, words_.suites);
        return std::nullopt;
    }
    const qint64 size = qint64(entry.uncompressed_size);
    // Parts up to 1 MiB are exempt from the ratio. Above that, 2,000,000 bytes unpacked need at
    // least 20,000 packed; 19,999 is refused.
    if (size > 1024 * 1024 && size / kMaxRatio > qint64(entry.compressed_size)) {
        problem = tooLarge(words_);
        return std::nullopt;
    }
    if (unzOpenCurrentFile(zip_) != UNZ_OK) {
        problem = damaged(words_);
        return std::nullopt;
    }
    QByteArray out;
    // checkEntries() has already held the size to 64 MiB, so it fits an int.
    out.reserve(int(size));
    char chunk[16384];
    int n = 0;
    // Never more than the directory says: a part that goes on is damaged.
    while ((n = unzReadCurrentFile(zip_, chunk, sizeof chunk)) > 0) {
        if (qint64(out.size()) + n > size) {
            n = -1;
            break;
        }
        out.append(chunk, n);
    }
    // Closing also reports a CRC mismatch once the whole part was read, so its result counts like
    // that of the reads. It runs after a failed read too, so that the entry does not stay open.
    const int closed = unzCloseCurrentFile(zip_);
    if (n < 0 || closed != UNZ_OK || qint64(out.size()) != size) {
        problem = damaged(words_);
        return std::nullopt;
    }
    return out;
}

} // namespace authoring
