/*
 * Lists a database's tables through libmdb and turns one table's rows into Values with their page
 * and slot. The open handle carries state between calls: listing the tables fills its catalog, and
 * reading rows or column defaults looks the table up there, so the listing has to come first. Rows
 * are decoded straight from the handle's page buffer, before the next fetch can replace it. Memo
 * and OLE columns take a second pass: they are noted during the walk and filled in by row and
 * column index afterwards.
 */
#include "mdb_reader.h"

#include "c_library_path.h"
#include "error.h"
#include "long_values.h"
#include "page_layout.h"
#include "table_definition.h"
#include "text_codec.h"

#include <QDateTime>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <mdbtools.h>

namespace jet::detail {

namespace {

struct HandleCloser {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};
// Held by a unique_ptr, so the definition is also freed when damaged() throws in the middle of a
// row walk.
struct TableFreer {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};
using HandlePtr = std::unique_ptr<MdbHandle, HandleCloser>;
using TablePtr = std::unique_ptr<MdbTableDef, TableFreer>;

// A value that is not finite or lies over 3,000,000 days from the epoch gives an invalid
// QDateTime, which also keeps the conversions to qint64 in range.
QDateTime jetDateTime(double days) {
    // Days since 1899-12-30; the fraction is the time of day, also for
    // dates before 1899-12-30.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return QDateTime();
    // Cutting toward zero keeps the time of day right for negative values: -1.25 gives whole = -1
    // and a fraction of 0.25, or 21600000 ms, hence 1899-12-29 06:00. floor would give -2 and
    // another time.
    const double whole = std::trunc(days);
    const qint64 ms = std::llround(std::fabs(days - whole) * 86400000.0);
    const QDateTime midnight(QDate(1899, 12, 30).addDays(qint64(whole)), QTime(0, 0), Qt::UTC);
    return midnight.addMSecs(ms);
}

// The first three groups are stored little-endian and so are printed in reverse: bytes 01 02 03 04
// become "04030201". The last eight bytes keep their order. Reads 16 bytes, which the caller
// checks.
QString guidText(const unsigned char* p) {
    return QString::asprintf(
        "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", p[3], p[2], p[1],
        p[0], p[5], p[4], p[7], p[6], p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15]);
}

// A memo or OLE value is noted with `longValues` and read after all rows
// have been walked; it stands as Null until then.
Value decodeField(MdbHandle* mdb, MdbColumn* col, const MdbField& field, bool jet4,
                  LongValueReader& longValues, size_t row, size_t column) {
    const int type = col->col_type;
    // Must precede the null test: for a boolean the null bit is the value itself, so false would
    // otherwise come out as Null.
    if (type == MDB_BOOL)
        return Value::boolean(!field.is_null); // stored in the null mask
    if (field.is_null)
        return Value();
    const int start = field.start;
    const int size = field.siz;
    if (start < 0 || size < 0 || start + size > mdb->fmt->pg_size)
        damaged("行数据的位置不在页内");
    const unsigned char* p = mdb->pg_buf + start;
    // Guards the fixed-size reads below. Only a field that is too short is refused; extra bytes
    // are ignored.
    auto need = [&](int n) {
        if (size < n)
            damaged("定长列的长度不符");
    };
    switch (type) {
    case MDB_BYTE:
        need(1);
        return Value::integer(p[0]);
    case MDB_INT:
        need(2);
        return Value::integer(qFromLittleEndian<qint16>(p));
    case MDB_LONGINT:
    case MDB_COMPLEX:
        need(4);
        return Value::integer(qFromLittleEndian<qint32>(p));
    case MDB_MONEY:
        need(8);
        // Money is an integer count of ten-thousandths: 12345 becomes 1.2345.
        return Value::real(double(qFromLittleEndian<qint64>(p)) / 10000.0);
    case MDB_FLOAT: {
        need(4);
        const quint32 bits = qFromLittleEndian<quint32>(p);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return Value::real(double(f));
    }
    case MDB_DOUBLE:
    case MDB_DATETIME: {
        need(8);
        const quint64 bits = qFromLittleEndian<quint64>(p);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return type == MDB_DOUBLE ? Value::real(d) : Value::dateTime(jetDateTime(d));
    }
    case MDB_TEXT:
        return Value::text(decodeJetText(jet4, reinterpret_cast<const char*>(p), size));
    case MDB_MEMO:
    case MDB_OLE:
        // longValueRef parses the header now, while the page buffer still holds this row.
        longValues.note(row, column, longValueRef(p, size), type == MDB_MEMO);
        return Value();
    case MDB_REPID:
        need(16);
        return Value::text(guidText(p));
    case MDB_NUMERIC: {
        need(17);
        // Reads from the handle's page buffer at `start`, not through `p`; the string returned is
        // ours to release with g_free.
        char* text = mdb_numeric_to_string(mdb, start, col->col_scale, col->col_prec);
        const double d = QByteArray(text).toDouble();
        g_free(text);
        return Value::real(d);
    }
    default:
        // Other types keep their raw bytes, copied because the page buffer is reused for later
        // rows.
        return Value::bytes(QByteArray(reinterpret_cast<const char*>(p), size));
    }
}

} // namespace

// Defined here so that the header needs no libmdb types.
struct MdbReader::Handle {
    HandlePtr mdb;
};

MdbReader::MdbReader(const QString& path) : handle_(std::make_unique<Handle>()) {
    const QByteArray name = detail::cLibraryPath(path);
    // An empty name for a file that exists means the path cannot be expressed for the C library. A
    // missing file goes on to mdb_open and is reported as Format.
    if (name.isEmpty() && QFile::exists(path))
        throw Error(Error::Kind::File, "无法打开数据库文件：文件路径中有本机字符集不能表示的字符，"
                                       "请把文件夹移到只含英文字母和数字的路径下。");
    handle_->mdb.reset(mdb_open(name.constData(), MDB_NOFLAGS));
    if (!handle_->mdb)
        throw Error(Error::Kind::Format, "无法打开数据库文件：这不是可以读取的 Access 数据库。");
}

MdbReader::~MdbReader() = default;

std::vector<MdbReader::CatalogTable> MdbReader::tables() {
    MdbHandle* mdb = handle_->mdb.get();
    // The array stays with the handle, where findEntry searches it; without this call findEntry
    // reports every table as NotFound.
    GPtrArray* catalog = mdb_read_catalog(mdb, MDB_TABLE);
    if (!catalog || mdb->num_catalog == 0)
        damaged("无法读取数据库的对象目录");
    std::vector<CatalogTable> out;
    for (guint i = 0; i < catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (entry->object_type != MDB_TABLE)
            continue;
        CatalogTable t;
        t.name = QString::fromUtf8(entry->object_name);
        t.definitionPage = quint32(entry->table_pg);
        // System tables are flagged, not dropped, so a caller that wants user tables has to
        // filter.
        t.user = mdb_is_user_table(entry);
        out.push_back(t);
    }
    return out;
}

namespace {

// Page and name must both match, so a descriptor whose table was renamed or moved is not taken for
// another table. The entry returned belongs to the handle's catalog.
MdbCatalogEntry* findEntry(MdbHandle* mdb, const MdbReader::CatalogTable& wanted) {
    for (guint i = 0; mdb->catalog && i < mdb->catalog->len; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type == MDB_TABLE && e->table_pg == wanted.definitionPage &&
            QString::fromUtf8(e->object_name) == wanted.name)
            return e;
    }
    throw Error(Error::Kind::NotFound, "数据库中找不到该表。");
}

} // namespace

std::map<QString, QString> MdbReader::columnDefaults(const CatalogTable& wanted) {
    TablePtr table(mdb_read_table(findEntry(handle_->mdb.get(), wanted)));
    if (!table || !mdb_read_columns(table.get()))
        damaged("无法读取表的列定义");
    std::map<QString, QString> defaults;
    for (unsigned i = 0; i < table->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        // A column without the property gets no map entry, which keeps it distinct from one whose
        // default is an empty string.
        if (const char* value = mdb_col_get_prop(col, "DefaultValue"))
            defaults[QString::fromUtf8(col->name)] = QString::fromUtf8(value);
    }
    return defaults;
}

std::vector<Row> MdbReader::readRows(const CatalogTable& wanted, const StoredTable& stored,
                                     const PageFile& file) {
    MdbHandle* mdb = handle_->mdb.get();
    MdbCatalogEntry* entry = findEntry(mdb, wanted);

    TablePtr table(mdb_read_table(entry));
    if (!table || !table->usage_map || table->map_sz < 5)
        damaged("无法读取表定义");
    // Equal counts are what allow stored.columns[i] to be indexed in the loop below.
    if (!mdb_read_columns(table.get()) || table->num_cols != stored.columns.size())
        damaged("无法读取表的列定义");
    std::vector<MdbColumn*> columns;
    for (unsigned i = 0; i < table->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        // Both parsers must agree position by position, since the types decide how the row bytes
        // are read.
        if (col->col_type != stored.columns[i].typeCode || col->col_num != stored.columns[i].number)
            damaged("表的列定义前后不一致");
        columns.push_back(col);
    }

    const bool jet4 = stored.layout.jet4;
    LongValueReader longValues(file, stored.layout);
    std::vector<Row> rows;
    // mdb_crack_row fills one entry per column, in column order; the buffer is reused for each
    // row.
    std::vector<MdbField> fields(table->num_cols);
    mdb_rewind_table(table.get());
    while (mdb_fetch_row(table.get())) {
        Row row;
        row.location.page = table->cur_phys_pg;
        // cur_row has already moved past the fetched row: 1 after the first slot, which is slot 0.
        row.location.slot = int(table->cur_row) - 1;
        int start = 0;
        size_t size = 0;
        if (mdb_find_row(mdb, row.location.slot, &start, &size) != 0)
            damaged("数据行的位置无效");
        // `start` comes back with the row's flag bits still in it; the mask leaves the plain
        // offset.
        if (mdb_crack_row(table.get(), start & int(PageLayout::rowOffsetMask), size,
                          fields.data()) < 0)
            damaged("数据行不符合格式");
        row.values.reserve(columns.size());
        // rows.size() is the index this row gets once pushed below: 2 for the third row. Pushing
        // earlier would shift each long value by one row.
        for (size_t i = 0; i < columns.size(); ++i)
            row.values.push_back(
                decodeField(mdb, columns[i], fields[i], jet4, longValues, rows.size(), i));
        rows.push_back(std::move(row));
    }
    // Replaces the Null placeholders. The indices still hold because `rows` has only been appended
    // to.
    for (LongValueReader::Placed& placed : longValues.readAll(jet4))
        rows[placed.row].values[placed.column] = std::move(placed.value);
    return rows;
}

} // namespace jet::detail
