#pragma once

#include <QString>

namespace dataset {

// The parts of a Jet OLE DB connection string the program uses.
struct ConnectionSettings {
    QString provider;
    QString dataSource;
    QString password;      // kept in memory only; never put into a message
    bool readOnly = false; // "Mode=Read": the bank is opened for reading only
};

// Reads "Provider=...;Data Source=...;Persist Security Info=...;
// Jet OLEDB:Database Password=...". Keys are case-insensitive and blanks around
// them are ignored. A value ends at the next ';', except that the data source
// (a file path) takes in following pieces that hold no "=", so a path may contain ";".
// Unknown keys are ignored. Throws DatabaseError for text that is not of this form.
ConnectionSettings parseConnectionString(const QString& text);

} // namespace dataset
