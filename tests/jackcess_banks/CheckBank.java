// Opens a bank with Jackcess, validates every index of every table, compares
// each table's row count with its rows, adds rows to UserInfo, and checks all
// of it again after reopening.
import com.healthmarketscience.jackcess.*;
import com.healthmarketscience.jackcess.impl.*;
import java.io.File;

public class CheckBank {
    static void check(Database db, String when) throws Exception {
        for (String name : db.getTableNames()) {
            TableImpl t = (TableImpl) db.getTable(name);
            int rows = 0;
            for (Row r : t)
                ++rows;
            if (rows != t.getRowCount())
                throw new Exception(name + ": " + rows + " rows, count says " + t.getRowCount());
            for (Index i : t.getIndexes()) {
                ((IndexImpl) i).getIndexData().validate(true);
                int entries = 0;
                for (Row r : CursorBuilder.createCursor(i))
                    ++entries;
                if (entries != rows)
                    throw new Exception(name + "." + i.getName() + ": " + entries + " entries, " + rows + " rows");
            }
            System.out.println(when + " " + name + ": " + rows + " rows, indexes valid");
        }
        Table users = db.getTable("UserInfo");
        for (Row r : users)
            System.out.println("  UserInfo " + r);
    }

    public static void main(String[] args) throws Exception {
        File file = new File(args[0]);
        try (Database db = DatabaseBuilder.open(file)) {
            check(db, "opened");
            TableImpl users = (TableImpl) db.getTable("UserInfo");
            String s = users.toString().replaceAll("\\s+", " "); System.out.println("  " + s.substring(s.indexOf("ownedPages")));
            users.addRow(Column.AUTO_NUMBER, 1001);
            users.addRow(Column.AUTO_NUMBER, 1002);
        }
        try (Database db = DatabaseBuilder.open(file)) {
            check(db, "reopened");
        }
        System.out.println("Jackcess: all good");
    }
}
