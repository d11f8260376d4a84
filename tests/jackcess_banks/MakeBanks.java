// Makes the small Jet 4 banks under tests/jackcess_banks with Jackcess: the bank's
// three tables, 20 questions with small PNG pictures, and a progress table
// (UserInfo) in the states another engine leaves it in.
//
// Build: javac -cp JACKCESS_CLASSES MakeBanks.java
// Run:   java -Djava.awt.headless=true -cp JACKCESS_CLASSES:.:COMMONS_JARS MakeBanks OUT_DIR
import com.healthmarketscience.jackcess.*;
import com.healthmarketscience.jackcess.impl.*;

import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.image.BufferedImage;
import java.io.*;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.channels.FileChannel;
import java.nio.file.StandardOpenOption;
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

    // The bank with an empty UserInfo keyed by an AutoNumber column.
    static Database bank(File file) throws IOException {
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
        new TableBuilder("UserInfo")
            .addColumn(new ColumnBuilder("userid", DataType.LONG).setAutoNumber(true))
            .addColumn(new ColumnBuilder("CompleteNum", DataType.LONG))
            .addIndex(new IndexBuilder(IndexBuilder.PRIMARY_KEY_NAME).addColumns("userid").setPrimaryKey())
            .toTable(db);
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
    static java.util.List<Integer> dataPages(FileChannel ch, int tdefPage) throws IOException {
        java.util.List<Integer> pages = new java.util.ArrayList<>();
        for (int p = 3; p < ch.size() / PAGE; ++p) {
            ByteBuffer b = readPage(ch, p);
            if (b.get(0) == 1 && b.getInt(4) == tdefPage)
                pages.add(p);
        }
        return pages;
    }

    public static void main(String[] args) throws Exception {
        File out = new File(args[0]);
        out.mkdirs();

        File reference = new File(out, "userinfo-reference-map.mdb");
        bank(reference).close();
        markEveryPageUsed(reference);

        File inline = new File(out, "userinfo-inline-map.mdb");
        try (Database db = bank(inline)) {
        }
        int tdef;
        try (Database db = DatabaseBuilder.open(inline)) {
            tdef = ((TableImpl) db.getTable("UserInfo")).getTableDefPageNumber();
        }
        makeOwnedMapInline(inline, tdef);

        // UserInfo's only data page holding 255 rows, the most a data page can hold
        // (its two Long Integer columns leave room for more bytes than that).
        File full = new File(out, "userinfo-full-page.mdb");
        try (Database db = bank(full)) {
            TableImpl users = (TableImpl) db.getTable("UserInfo");
            for (int n = 0; n < 255; ++n)
                users.addRow(Column.AUTO_NUMBER, n);
        }
        try (FileChannel ch = FileChannel.open(full.toPath(), StandardOpenOption.READ);
             Database db = DatabaseBuilder.open(full)) {
            java.util.List<Integer> pages =
                dataPages(ch, ((TableImpl) db.getTable("UserInfo")).getTableDefPageNumber());
            ByteBuffer page = readPage(ch, pages.get(0));
            if (pages.size() != 1 || page.getShort(12) != 255)
                throw new IOException("UserInfo should have one full data page");
            System.out.println("full page " + pages.get(0) + ", free bytes " + page.getShort(2));
        }

    }
}
