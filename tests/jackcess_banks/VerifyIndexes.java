// Reads every index of every table of a bank back with Jackcess, entry by
// entry, and checks each against the table's rows.
//
// Prints tab-separated lines, table by table, index by index:
//   index  TABLE INDEX root=P columns=C[ DESC],... flags=0xNN uniqueEntryCount=N entries=N rows=N
//   page   TABLE INDEX PAGE leaf|node level=L entries=N free=N prefix=N prev=P next=P tail=P
//   entry  TABLE INDEX PAGE:ROW key=HEX VALUE...
// "page" lines walk the index's tree from its root, level by level; "entry"
// lines follow the order in which an IndexCursor walks the index (it walks
// the same entry cursor), each with the row's values of the index's columns
// (<null> for Null). Ends with "ok" and exit status 0, or a message on
// standard error and exit status 1 at the first fault: Jackcess's own check
// of the index pages fails, a page's header disagrees with its entries, a
// page is not in the index's owned pages, an entry names no row or a
// deleted one, an entry's key is not the key of its row, a row has no entry
// or two, or the table's row count differs from its rows.
//
// Build: javac -cp JACKCESS_CLASSPATH -d DIR VerifyIndexes.java
// Run:   java -Djava.awt.headless=true -cp JACKCESS_CLASSPATH:DIR VerifyIndexes BANK
import com.healthmarketscience.jackcess.*;
import com.healthmarketscience.jackcess.impl.*;

import java.io.File;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.*;

public class VerifyIndexes {
    static final int PAGE = 4096;
    static final int FIRST_ENTRY_AT = 480; // after the header and the entry bitmap
    static final int MASK_AT = 27;

    static class Fault extends Exception {
        private static final long serialVersionUID = 1L;

        Fault(String message) {
            super(message);
        }
    }

    // Jackcess keeps these to itself; the checker reads them anyway.
    static Object call(Object target, Class<?> type, String name, Class<?>[] params, Object... args)
        throws Exception {
        Method m = type.getDeclaredMethod(name, params);
        m.setAccessible(true);
        return m.invoke(target, args);
    }

    static byte[] entryBytes(IndexData.Entry e) throws Exception {
        return (byte[]) call(e, IndexData.Entry.class, "getEntryBytes", new Class<?>[0]);
    }

    static byte[] keyOfRow(IndexData data, Object[] row) throws Exception {
        return (byte[]) call(data, IndexData.class, "createEntryBytes",
                             new Class<?>[] {Object[].class}, (Object) row);
    }

    static int rootPage(IndexData data) throws Exception {
        return (Integer) call(data, IndexData.class, "getRootPageNumber", new Class<?>[0]);
    }

    static UsageMap ownedPages(IndexData data) throws Exception {
        Field f = IndexData.class.getDeclaredField("_ownedPages");
        f.setAccessible(true);
        return (UsageMap) f.get(data);
    }

    static String hex(byte[] bytes) {
        StringBuilder s = new StringBuilder();
        for (byte b : bytes)
            s.append(String.format("%02x", b & 0xff));
        return s.toString();
    }

    static String value(Object v) {
        return v == null ? "<null>" : v.toString();
    }

    static String rowId(RowId id) {
        RowIdImpl r = (RowIdImpl) id;
        return r.getPageNumber() + ":" + r.getRowNumber();
    }

    // Walks the tree from the root, level by level, checking each page's
    // header against its entries, and prints a line per page.
    static void walkPages(TableImpl t, IndexData data, String prefix) throws Exception {
        PageChannel channel = t.getPageChannel();
        UsageMap owned = ownedPages(data);
        List<Integer> level = new ArrayList<>(Collections.singletonList(rootPage(data)));
        Set<Integer> seen = new HashSet<>();
        for (int depth = 0; !level.isEmpty(); ++depth) {
            List<Integer> next = new ArrayList<>();
            for (int number : level) {
                if (!seen.add(number))
                    throw new Fault(prefix + ": page " + number + " reached twice");
                if (!owned.containsPageNumber(number))
                    throw new Fault(prefix + ": page " + number + " is not in the index's owned pages");
                ByteBuffer b = channel.createPageBuffer();
                channel.readPage(b, number);
                b.order(ByteOrder.LITTLE_ENDIAN);
                int type = b.get(0);
                if (type != 3 && type != 4)
                    throw new Fault(prefix + ": page " + number + " has page type " + type);
                boolean leaf = type == 4;
                if (b.getInt(4) != t.getTableDefPageNumber())
                    throw new Fault(prefix + ": page " + number + " names table definition " + b.getInt(4));
                int prefixLength = b.getShort(24) & 0xffff;
                List<Integer> ends = new ArrayList<>();
                for (int bit = 0; bit < 453 * 8; ++bit)
                    if ((b.get(MASK_AT + bit / 8) & (1 << (bit % 8))) != 0)
                        ends.add(bit);
                int used = ends.isEmpty() ? 0 : ends.get(ends.size() - 1);
                int free = b.getShort(2) & 0xffff;
                if (free != PAGE - FIRST_ENTRY_AT - used)
                    throw new Fault(prefix + ": page " + number + " says " + free + " bytes free, its entries leave "
                                    + (PAGE - FIRST_ENTRY_AT - used));
                int tail = b.getInt(20);
                if (leaf && tail != 0)
                    throw new Fault(prefix + ": leaf page " + number + " has a child tail " + tail);
                System.out.println(String.join("\t", "page", prefix.replace('.', '\t'), String.valueOf(number),
                                               leaf ? "leaf" : "node", "level=" + depth, "entries=" + ends.size(),
                                               "free=" + free, "prefix=" + prefixLength, "prev=" + b.getInt(12),
                                               "next=" + b.getInt(16), "tail=" + tail));
                if (leaf)
                    continue;
                // A node entry ends with its child page (4 bytes, big-endian).
                for (int end : ends) {
                    int at = FIRST_ENTRY_AT + end - 4;
                    next.add(((b.get(at) & 0xff) << 24) | ((b.get(at + 1) & 0xff) << 16)
                             | ((b.get(at + 2) & 0xff) << 8) | (b.get(at + 3) & 0xff));
                }
                if (tail != 0)
                    next.add(tail);
            }
            level = next;
        }
    }

    static void checkIndex(TableImpl t, IndexImpl index, Map<String, Object[]> rows) throws Exception {
        IndexData data = index.getIndexData();
        String prefix = t.getName() + "." + index.getName();
        try {
            data.validate(true);
        } catch (Exception | AssertionError e) {
            throw new Fault(prefix + ": Jackcess finds the index pages wrong: " + e);
        }
        List<String> columns = new ArrayList<>();
        for (IndexData.ColumnDescriptor c : data.getColumns())
            columns.add(c.getName() + (c.isAscending() ? "" : " DESC"));

        // The rows the index should hold: all of them, or those with a value
        // in an index column where the index ignores Nulls.
        Set<String> expected = new TreeSet<>();
        for (Map.Entry<String, Object[]> r : rows.entrySet()) {
            boolean allNull = true;
            for (IndexData.ColumnDescriptor c : data.getColumns())
                allNull &= r.getValue()[c.getColumnIndex()] == null;
            if (!(allNull && data.shouldIgnoreNulls()))
                expected.add(r.getKey());
        }

        List<String> lines = new ArrayList<>();
        Set<String> found = new HashSet<>();
        TableImpl.RowState state = t.createRowState();
        IndexData.EntryCursor cursor = data.cursor();
        IndexData.Entry end = cursor.getLastEntry();
        for (IndexData.Entry e = cursor.getNextEntry(); !end.equals(e); e = cursor.getNextEntry()) {
            String id = rowId(e.getRowId());
            if (!found.add(id))
                throw new Fault(prefix + ": row " + id + " has two entries");
            Object[] row = rows.get(id);
            if (row == null) {
                String why;
                try {
                    t.getRow(state, e.getRowId(), null);
                    why = "a row the table scan does not see";
                } catch (Exception | AssertionError x) {
                    why = "no row: " + x.getMessage();
                }
                throw new Fault(prefix + ": entry " + hex(entryBytes(e)) + " names " + id + ", " + why);
            }
            byte[] key = entryBytes(e);
            byte[] rowKey = keyOfRow(data, row);
            if (!Arrays.equals(key, rowKey))
                throw new Fault(prefix + ": entry of row " + id + " has key " + hex(key) + ", the row's key is "
                                + hex(rowKey));
            StringBuilder line = new StringBuilder(String.join("\t", "entry", t.getName(), index.getName(), id,
                                                               "key=" + hex(key)));
            for (IndexData.ColumnDescriptor c : data.getColumns())
                line.append('\t').append(value(row[c.getColumnIndex()]));
            lines.add(line.toString());
        }
        for (String id : expected)
            if (!found.contains(id))
                throw new Fault(prefix + ": row " + id + " has no entry");
        if (found.size() != expected.size())
            throw new Fault(prefix + ": " + found.size() + " entries, " + expected.size() + " rows to index");

        System.out.println(String.join("\t", "index", t.getName(), index.getName(), "root=" + rootPage(data),
                                       "columns=" + String.join(",", columns),
                                       String.format("flags=0x%02x", data.getIndexFlags() & 0xff),
                                       "uniqueEntryCount=" + data.getUniqueEntryCount(),
                                       "entries=" + found.size(), "rows=" + rows.size()));
        walkPages(t, data, prefix);
        for (String l : lines)
            System.out.println(l);
    }

    static void checkTable(TableImpl t) throws Exception {
        Map<String, Object[]> rows = new LinkedHashMap<>();
        Cursor scan = CursorBuilder.createCursor(t);
        for (Row r : scan)
            rows.put(rowId(r.getId()), t.asRow(r));
        if (rows.size() != t.getRowCount())
            throw new Fault(t.getName() + ": " + rows.size() + " rows, its row count says " + t.getRowCount());
        for (Index i : t.getIndexes())
            checkIndex(t, (IndexImpl) i, rows);
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            System.err.println("usage: VerifyIndexes BANK");
            System.exit(2);
        }
        try (Database db = new DatabaseBuilder(new File(args[0])).setReadOnly(true).open()) {
            for (String name : db.getTableNames())
                checkTable((TableImpl) db.getTable(name));
        } catch (Fault f) {
            System.out.flush();
            System.err.println("VerifyIndexes: " + f.getMessage());
            System.exit(1);
        } catch (Exception | AssertionError e) {
            System.out.flush();
            System.err.println("VerifyIndexes: Jackcess cannot read the bank: " + e);
            System.exit(1);
        }
        System.out.println("ok");
    }
}
