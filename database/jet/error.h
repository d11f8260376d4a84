#pragma once

#include <stdexcept>
#include <string>

namespace jet {

// Every failure of the engine is a jet::Error with a message in plain words.
// Messages never contain a database password.
class Error : public std::runtime_error {
public:
    enum class Kind {
        File,     // missing, unreadable, a folder, not writable
        Format,   // not an Access database, damaged, unsupported layout
        Password, // the database password does not match
        Refused,  // a write that cannot be done exactly in place
        NotFound, // no such table, column or row
        Locked,   // another program held the file's lock longer than we wait
    };
    Error(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

namespace detail {

// The file does not hold what its format promises at this place.
[[noreturn]] inline void damaged(const char* what) {
    throw Error(Error::Kind::Format, std::string("数据库文件已损坏：") + what + "。");
}

} // namespace detail

} // namespace jet
