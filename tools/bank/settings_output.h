#pragma once

#include <QString>

namespace bank {

// data.ini written beside a bank that is about to be built, holding its
// password; removed again unless keep() is called once the bank is in place.
class NewSettingsFile {
public:
    // Throws ToolError when the file cannot be written, or when the program
    // could not read the password back from it (then nothing is written).
    NewSettingsFile(const QString& bankPath, const QString& password);
    ~NewSettingsFile();
    NewSettingsFile(const NewSettingsFile&) = delete;
    NewSettingsFile& operator=(const NewSettingsFile&) = delete;

    QString path() const { return path_; }
    void keep() { kept_ = true; }

private:
    QString path_;
    bool kept_ = false;
};

} // namespace bank
