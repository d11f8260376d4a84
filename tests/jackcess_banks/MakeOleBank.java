// Makes tests/jackcess_banks/ole-pictures.mdb with Jackcess: the bank's three
// tables with 20 questions whose pictures are small PNG files put in as
// Access's "Insert Object" puts a file in, each wrapped in an OLE "Package"
// object (Access's OLE object header, an OLE 1.0 embedded object of class
// Package, the file's name, path and bytes).
//
// With "contents BANK" it reads a bank's pictures back through Jackcess's own
// OLE reader instead and prints, for each question in sn order, the packaged
// file's name and the SHA-256 of its bytes ("-" where a picture holds no
// package): what tests/tool compares the tool's export with.
//
//   CP=../shared/jackcess/jackcess-4.0.11-SNAPSHOT.jar:/usr/share/java/commons-lang3.jar:/usr/share/java/commons-logging.jar
//   javac -cp "$CP" -d classes MakeOleBank.java
//   java -Djava.awt.headless=true -cp "$CP:classes" MakeOleBank OUT.mdb
//   java -cp "$CP:classes" MakeOleBank contents BANK.mdb
import com.healthmarketscience.jackcess.*;
import com.healthmarketscience.jackcess.util.OleBlob;

import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.image.BufferedImage;
import java.io.*;
import java.security.MessageDigest;
import java.util.Map;
import java.util.TreeMap;
import javax.imageio.ImageIO;

public class MakeOleBank {
    static byte[] picture(int n) throws IOException {
        BufferedImage image = new BufferedImage(120, 30, BufferedImage.TYPE_BYTE_BINARY);
        Graphics2D g = image.createGraphics();
        g.setColor(Color.WHITE);
        g.fillRect(0, 0, 120, 30);
        g.setColor(Color.BLACK);
        g.drawString("Q" + n + ": A, B, C or D", 4, 19);
        g.dispose();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ImageIO.write(image, "png", out);
        return out.toByteArray();
    }

    // Question n's picture as "Insert Object" > "Create from File" stores it.
    static byte[] wrapped(int n) throws Exception {
        String name = String.format("第%02d题.png", n);
        OleBlob blob = new OleBlob.Builder()
            .setSimplePackageBytes(picture(n))
            .setSimplePackageFileName(name)
            .setSimplePackageFilePath("C:\\题库\\图片\\" + name)
            .toBlob();
        return blob.getBytes(1, (int) blob.length());
    }

    static void make(File file) throws Exception {
        file.delete();
        try (Database db = DatabaseBuilder.create(Database.FileFormat.V2003, file)) {
            Table pictures = new TableBuilder("pictures1")
                .addColumn(new ColumnBuilder("sn", DataType.LONG))
                .addColumn(new ColumnBuilder("pic", DataType.OLE))
                .addColumn(new ColumnBuilder("answer", DataType.TEXT).setLengthInUnits(255))
                .addIndex(new IndexBuilder(IndexBuilder.PRIMARY_KEY_NAME).addColumns("sn").setPrimaryKey())
                .toTable(db);
            String answers = "ABCD";
            for (int n = 1; n <= 20; ++n)
                pictures.addRow(n, wrapped(n), String.valueOf(answers.charAt((n - 1) % 4)));
            Table version = new TableBuilder("VersionInfo")
                .addColumn(new ColumnBuilder("VerID", DataType.LONG))
                .addColumn(new ColumnBuilder("GroupName", DataType.TEXT).setLengthInUnits(255))
                .addColumn(new ColumnBuilder("LibraryVersion", DataType.TEXT).setLengthInUnits(255))
                .addIndex(new IndexBuilder(IndexBuilder.PRIMARY_KEY_NAME).addColumns("VerID").setPrimaryKey())
                .toTable(db);
            version.addRow(1, "初级组", "OLE");
            Table progress = new TableBuilder("UserInfo")
                .addColumn(new ColumnBuilder("userid", DataType.LONG).setAutoNumber(true))
                .addColumn(new ColumnBuilder("CompleteNum", DataType.LONG))
                .addIndex(new IndexBuilder(IndexBuilder.PRIMARY_KEY_NAME).addColumns("userid").setPrimaryKey())
                .toTable(db);
            progress.addRow(Column.AUTO_NUMBER, 1);
        }
    }

    static void contents(File file) throws Exception {
        Map<Integer, String> lines = new TreeMap<>();
        try (Database db = new DatabaseBuilder(file).setReadOnly(true).open()) {
            for (Row row : db.getTable("pictures1")) {
                String line = "-";
                try (OleBlob blob = row.getBlob("pic")) {
                    if (blob != null && blob.getContent() instanceof OleBlob.SimplePackageContent) {
                        OleBlob.SimplePackageContent content =
                            (OleBlob.SimplePackageContent) blob.getContent();
                        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
                        content.writeTo(bytes);
                        StringBuilder hex = new StringBuilder();
                        for (byte b : MessageDigest.getInstance("SHA-256").digest(bytes.toByteArray()))
                            hex.append(String.format("%02x", b));
                        line = content.getFileName() + " " + hex;
                    }
                }
                lines.put(row.getInt("sn"), line);
            }
        }
        PrintStream out = new PrintStream(new FileOutputStream(FileDescriptor.out), true, "UTF-8");
        for (String line : lines.values())
            out.println(line);
    }

    public static void main(String[] args) throws Exception {
        if (args.length == 2 && args[0].equals("contents"))
            contents(new File(args[1]));
        else
            make(new File(args[0]));
    }
}
