#include "engine_messages.h"

namespace dataset {

namespace {

std::string withDetail(const std::string& sentence, const jet::Error& error) {
    const std::string detail = error.what();
    if (detail.empty())
        return sentence;
    return sentence + "\n" + detail;
}

} // namespace

std::string messageForOpenFailure(const jet::Error& error) {
    switch (error.kind()) {
    case jet::Error::Kind::File:
        return withDetail("无法打开题库文件。", error);
    case jet::Error::Kind::Format:
        return withDetail("题库文件不是可用的 Access 数据库，或者已经损坏。", error);
    case jet::Error::Kind::Password:
        return "题库文件的数据库密码不正确。";
    case jet::Error::Kind::Refused:
    case jet::Error::Kind::NotFound:
        break;
    }
    return withDetail("无法打开题库。", error);
}

std::string messageForWriteFailure(const jet::Error& error) {
    switch (error.kind()) {
    case jet::Error::Kind::File:
        return withDetail("无法写入题库文件。", error);
    case jet::Error::Kind::Refused:
        return withDetail("题库不允许这样修改，数据没有改变。", error);
    case jet::Error::Kind::NotFound:
        return withDetail("要修改的记录或字段在题库中不存在。", error);
    case jet::Error::Kind::Format:
        return withDetail("题库文件已经损坏，数据没有改变。", error);
    case jet::Error::Kind::Password:
        break;
    }
    return withDetail("写入题库失败。", error);
}

} // namespace dataset
