#include "engine_messages.h"

namespace dataset {

namespace {

// The engine's own messages are plain Chinese sentences without the password.
std::string withDetail(const std::string& sentence, const jet::Error& error) {
    const std::string detail = error.what();
    if (detail.empty())
        return sentence;
    return sentence + "\n" + detail;
}

} // namespace

std::string messageForOpenFailure(const jet::Error& error) {
    if (error.kind() == jet::Error::Kind::Password)
        return "无法打开题库：数据库密码不正确。";
    return withDetail("无法打开题库。", error);
}

std::string messageForWriteFailure(const jet::Error& error) {
    return withDetail("无法保存到题库。", error);
}

} // namespace dataset
