// Makes the small Jet 4 banks under tests/jackcess_banks with Jackcess: the bank's
// three tables, 20 questions with small PNG pictures, and a progress table
// (UserInfo) in the states another engine, or Access's table designer, leaves
// it in.
//
// Build: javac -cp JACKCESS_CLASSPATH MakeBanks.java
// Run:   java -Djava.awt.headless=true -cp JACKCESS_CLASSPATH:. MakeBanks OUT_DIR BANK...
// (BANK a file name from the list main() prints without one, or "all").
import com.healthmarketscience.jackcess.*;
import com.healthmarketscience.jackcess.impl.*;

import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.image.BufferedImage;
import java.io.*;
import java.lang.reflect.Method;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.channels.FileChannel;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import javax.imageio.ImageIO;

public class MakeBanks {
    static final int PAGE = 4096;

    static byte[] picture(int n) throws IOException {
        BufferedImage image = new BufferedImage(240, 60, BufferedImage.TYPE_BYTE_BINARY);
        Graphics2D g = image.createGraphics();
        g.setColor(Color.WHITE);
        g.fillRect(0, 0, 240, 60);
        g.setColor(Color.BLACK);
        g.drawString("Question " + n + ": pick A, B, C or D", 8, 25);
        g.drawRect(2, 2, 235, 55);
        g.dispose();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ImageIO.write(image, "png", out);
        return out.toByteArray();
    }

    // UserInfo as the bank's own tables have it: an AutoNumber key.
    static TableBuilder plainUserInfo() {
        return new TableBuilder("UserInfo")
            .addColumn(new ColumnBuilder("userid", DataType.LONG).setAutoNumber(true))
            .addColumn(new ColumnBuilder("CompleteNum", DataType.LONG))
            .addIndex(new IndexBuilder(IndexBuilder.PRIMARY_KEY_NAME).addColumns("userid").setPrimaryKey());
    }

    // The bank with an empty UserInfo keyed by an AutoNumber column.
    static Database bank(File file) throws IOException {
        return bank(file, plainUserInfo());
    }

    // The bank with the given (empty) UserInfo.
    static Database bank(File file, TableBuilder userInfo) throws IOException {
        file.delete();
        Database db = DatabaseBuilder.create(Database.FileFormat.V2003, file);
        Table pictures = new TableBuilder("pictures1")
            .addColumn(new ColumnBuilder("sn", DataType.LONG))
            .addColumn(new ColumnBuilder("pic", DataType.OLE))
            .addColumn(new ColumnBuilder("answer", DataType.TEXT).setLengthInUnits(255))
            .addIndex(new IndexBuilder(IndexBuilder.PRIMARY_KEY_NAME).addColumns("sn").setPrimaryKey())
            .toTable(db);
        String answers = "ABCD";
        for (int n = 1; n <= 20; ++n)
            pictures.addRow(n, picture(n), String.valueOf(answers.charAt(n % 4)));
        Table version = new TableBuilder("VersionInfo")
            .addColumn(new ColumnBuilder("VerID", DataType.LONG))
            .addColumn(new ColumnBuilder("GroupName", DataType.TEXT).setLengthInUnits(255))
            .addColumn(new ColumnBuilder("LibraryVersion", DataType.TEXT).setLengthInUnits(255))
            .addIndex(new IndexBuilder(IndexBuilder.PRIMARY_KEY_NAME).addColumns("VerID").setPrimaryKey())
            .toTable(db);
        version.addRow(1, "Jackcess", "1.0");
        userInfo.toTable(db);
        return db;
    }

    static ByteBuffer readPage(FileChannel ch, int number) throws IOException {
        ByteBuffer b = ByteBuffer.allocate(PAGE).order(ByteOrder.LITTLE_ENDIAN);
        ch.read(b, (long) number * PAGE);
        return b;
    }

    // Where the table's owned-pages map row lies: {page, offset of its first byte}.
    static int[] ownedMapRow(FileChannel ch, int tdefPage) throws IOException {
        ByteBuffer tdef = readPage(ch, tdefPage);
        int ref = tdef.getInt(55);
        int page = ref >>> 8, row = ref & 0xff;
        ByteBuffer map = readPage(ch, page);
        int start = map.getShort(14 + 2 * row) & 0x1fff;
        return new int[] {page, start};
    }

    // Turns the empty reference map of the table's owned pages into an empty inline one.
    static void makeOwnedMapInline(File file, int tdefPage) throws IOException {
        try (FileChannel ch = FileChannel.open(file.toPath(), StandardOpenOption.READ, StandardOpenOption.WRITE)) {
            int[] at = ownedMapRow(ch, tdefPage);
            ByteBuffer map = readPage(ch, at[0]);
            if (map.get(at[1]) != 1)
                throw new IOException("owned map is not a reference map");
            for (int i = 1; i < 69; ++i)
                if (map.get(at[1] + i) != 0)
                    throw new IOException("owned map is not empty");
            map.put(at[1], (byte) 0);
            map.rewind();
            ch.write(map, (long) at[0] * PAGE);
        }
    }

    // Turns off the global usage map's bits of the pages inside the file (the
    // template Jackcess starts from leaves a few free pages), as in a file
    // with no free page, so that a new page must go after its end.
    static void markEveryPageUsed(File file) throws IOException {
        try (FileChannel ch = FileChannel.open(file.toPath(), StandardOpenOption.READ, StandardOpenOption.WRITE)) {
            int pages = (int) (ch.size() / PAGE);
            ByteBuffer global = readPage(ch, 1);
            int start = global.getShort(14) & 0x1fff;
            if (global.get(start) != 0 || global.getInt(start + 1) != 0)
                throw new IOException("global usage map is not an inline map from page 0");
            for (int p = 0; p < pages && p < 64 * 8; ++p) {
                int at = start + 5 + p / 8;
                global.put(at, (byte) (global.get(at) & ~(1 << (p % 8))));
            }
            global.rewind();
            ch.write(global, PAGE);
        }
    }

    // The data pages of the table, by scanning the file.
    static List<Integer> dataPages(FileChannel ch, int tdefPage) throws IOException {
        List<Integer> pages = new ArrayList<>();
        for (int p = 3; p < ch.size() / PAGE; ++p) {
            ByteBuffer b = readPage(ch, p);
            if (b.get(0) == 1 && b.getInt(4) == tdefPage)
                pages.add(p);
        }
        return pages;
    }

    // An empty UserInfo owning no data page, its owned-pages map a reference
    // map, in a file whose global usage map marks no page free.
    static void referenceMap(File file) throws Exception {
        bank(file).close();
        markEveryPageUsed(file);
    }

    // An empty UserInfo owning no data page, its owned-pages map inline.
    static void inlineMap(File file) throws Exception {
        bank(file).close();
        int tdef;
        try (Database db = DatabaseBuilder.open(file)) {
            tdef = ((TableImpl) db.getTable("UserInfo")).getTableDefPageNumber();
        }
        makeOwnedMapInline(file, tdef);
    }

    // UserInfo's only data page holding 255 rows, the most a data page can hold
    // (its two Long Integer columns leave room for more bytes than that).
    static void fullPage(File file) throws Exception {
        try (Database db = bank(file)) {
            TableImpl users = (TableImpl) db.getTable("UserInfo");
            for (int n = 0; n < 255; ++n)
                users.addRow(Column.AUTO_NUMBER, n);
        }
        try (FileChannel ch = FileChannel.open(file.toPath(), StandardOpenOption.READ);
             Database db = DatabaseBuilder.open(file)) {
            List<Integer> pages = dataPages(ch, ((TableImpl) db.getTable("UserInfo")).getTableDefPageNumber());
            ByteBuffer page = readPage(ch, pages.get(0));
            if (pages.size() != 1 || page.getShort(12) != 255)
                throw new IOException("UserInfo should have one full data page");
            System.out.println("full page " + pages.get(0) + ", free bytes " + page.getShort(2));
        }
    }

    // UserInfo as Access's table designer makes it with "AutoIndex on
    // Import/Create" (ID;key;code;num): beside the primary key, a non-unique
    // index, named after the field, on each field whose name begins or ends
    // with one of those words: userid and CompleteNum.
    static TableBuilder designerUserInfo(ColumnBuilder userid, ColumnBuilder completeNum, boolean ascending) {
        return new TableBuilder("UserInfo")
            .addColumn(userid)
            .addColumn(completeNum)
            .addIndex(new IndexBuilder(IndexBuilder.PRIMARY_KEY_NAME).addColumns("userid").setPrimaryKey())
            .addIndex(new IndexBuilder("userid").addColumns("userid"))
            .addIndex(new IndexBuilder("CompleteNum").addColumns(ascending, "CompleteNum"));
    }

    static TableBuilder designerUserInfo(boolean ascending) {
        return designerUserInfo(new ColumnBuilder("userid", DataType.LONG).setAutoNumber(true),
                                new ColumnBuilder("CompleteNum", DataType.LONG), ascending);
    }

    static void designerBank(File file, TableBuilder userInfo, Object... completeNums) throws Exception {
        try (Database db = bank(file, userInfo)) {
            Table users = db.getTable("UserInfo");
            for (Object n : completeNums)
                users.addRow(Column.AUTO_NUMBER, n);
        }
    }

    static void autoIndex(File file) throws Exception {
        designerBank(file, designerUserInfo(true), 5);
    }

    static void descending(File file) throws Exception {
        designerBank(file, designerUserInfo(false), 5, 9, 2);
    }

    static void emptyThreeIndexes(File file) throws Exception {
        designerBank(file, designerUserInfo(true));
    }

    static void textCompleteNum(File file) throws Exception {
        designerBank(file,
                     designerUserInfo(new ColumnBuilder("userid", DataType.LONG).setAutoNumber(true),
                                      new ColumnBuilder("CompleteNum", DataType.TEXT).setLengthInUnits(255), true),
                     "5");
    }

    // Beside the designer's indexes, a name column a teacher added, with an
    // index of its own and a name in Chinese: a save of CompleteNum leaves
    // that index as it is.
    static void nameIndex(File file) throws Exception {
        try (Database db = bank(file, designerUserInfo(true)
                                          .addColumn(new ColumnBuilder("姓名", DataType.TEXT).setLengthInUnits(50))
                                          .addIndex(new IndexBuilder("姓名").addColumns("姓名")))) {
            db.getTable("UserInfo").addRow(Column.AUTO_NUMBER, 5, "张三");
        }
    }

    // The key a plain Long Integer the user must fill in: Required, no
    // DefaultValue, not an AutoNumber.
    static void keyNoDefault(File file) throws Exception {
        designerBank(file, designerUserInfo(new ColumnBuilder("userid", DataType.LONG)
                                                .putProperty(PropertyMap.REQUIRED_PROP, DataType.BOOLEAN, true),
                                            new ColumnBuilder("CompleteNum", DataType.LONG), true));
    }

    // A full leaf in the middle of the CompleteNum index. Rows with
    // CompleteNum 20, 40, ... 20000 in order leave three leaves (Jackcess
    // splits a leaf in two halves when one more entry does not fit, and the
    // last leaf takes the rest): 20-6040, 6060-12080, 12100-20000. Then rows
    // with 6070, 6090, ... 12070 fill the middle one until one more entry of
    // its 6 bytes (its 3-byte prefix 7f 80 00 left out) does not fit.
    static void fullLeaf(File file) throws Exception {
        try (Database db = bank(file, designerUserInfo(true))) {
            Table users = db.getTable("UserInfo");
            for (int k = 1; k <= 1000; ++k)
                users.addRow(Column.AUTO_NUMBER, 20 * k);
            for (int k = 303; k < 603; ++k)
                users.addRow(Column.AUTO_NUMBER, 20 * k + 10);
        }
        try (Database db = DatabaseBuilder.open(file)) {
            TableImpl users = (TableImpl) db.getTable("UserInfo");
            IndexData index = users.getIndex("CompleteNum").getIndexData();
            Method root = IndexData.class.getDeclaredMethod("getRootPageNumber");
            root.setAccessible(true);
            PageChannel channel = users.getPageChannel();
            int page = (Integer) root.invoke(index);
            ByteBuffer b = channel.createPageBuffer();
            channel.readPage(b, page);
            // Down the first entries to the first leaf, then along the leaves.
            while (b.get(0) == 3) {
                page = b.order(ByteOrder.BIG_ENDIAN).getInt(FIRST_INDEX_ENTRY_AT + firstEntryEnd(b) - 4);
                channel.readPage(b, page);
            }
            Integer full = null;
            for (; page != 0; page = b.order(ByteOrder.LITTLE_ENDIAN).getInt(16)) {
                channel.readPage(b, page);
                b.order(ByteOrder.LITTLE_ENDIAN);
                int free = b.getShort(2), prefix = b.getShort(24);
                System.out.println("CompleteNum leaf " + page + ": " + entryCount(b) + " entries, " + free
                                   + " free bytes, prefix " + prefix);
                if (free < 9 - prefix)
                    full = page;
            }
            if (full == null)
                throw new IOException("no CompleteNum leaf is full");
        }
    }

    static final int FIRST_INDEX_ENTRY_AT = 480;

    static int entryCount(ByteBuffer indexPage) {
        int n = 0;
        for (int i = 27; i < FIRST_INDEX_ENTRY_AT; ++i)
            n += Integer.bitCount(indexPage.get(i) & 0xff);
        return n;
    }

    static int firstEntryEnd(ByteBuffer indexPage) {
        for (int bit = 0;; ++bit)
            if ((indexPage.get(27 + bit / 8) & (1 << (bit % 8))) != 0)
                return bit;
    }

    interface Maker {
        void make(File file) throws Exception;
    }

    static final Map<String, Maker> BANKS = new LinkedHashMap<>();
    static {
        BANKS.put("userinfo-reference-map.mdb", MakeBanks::referenceMap);
        BANKS.put("userinfo-inline-map.mdb", MakeBanks::inlineMap);
        BANKS.put("userinfo-full-page.mdb", MakeBanks::fullPage);
        BANKS.put("userinfo-autoindex.mdb", MakeBanks::autoIndex);
        BANKS.put("userinfo-descending.mdb", MakeBanks::descending);
        BANKS.put("userinfo-empty-three-indexes.mdb", MakeBanks::emptyThreeIndexes);
        BANKS.put("userinfo-full-leaf.mdb", MakeBanks::fullLeaf);
        BANKS.put("userinfo-text-completenum.mdb", MakeBanks::textCompleteNum);
        BANKS.put("userinfo-key-no-default.mdb", MakeBanks::keyNoDefault);
        BANKS.put("userinfo-name-index.mdb", MakeBanks::nameIndex);
    }

    public static void main(String[] args) throws Exception {
        if (args.length < 2) {
            System.err.println("usage: MakeBanks OUT_DIR all|BANK...; banks: " + String.join(" ", BANKS.keySet()));
            System.exit(2);
        }
        File out = new File(args[0]);
        out.mkdirs();
        List<String> names = new ArrayList<>();
        for (int i = 1; i < args.length; ++i) {
            if (args[i].equals("all"))
                names.addAll(BANKS.keySet());
            else if (BANKS.containsKey(args[i]))
                names.add(args[i]);
            else
                throw new IllegalArgumentException("no bank " + args[i]);
        }
        for (String name : names) {
            File file = new File(out, name);
            file.delete();
            BANKS.get(name).make(file);
            System.out.println("made " + file);
        }
    }
}
