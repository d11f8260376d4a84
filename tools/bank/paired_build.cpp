/*
 * Creates a bank together with its settings file and words the result for the user. The settings
 * file is written first and guarded by an object that deletes it again unless the build succeeds.
 */
#include "paired_build.h"

#include "settings_output.h"

#include <QDir>
#include <optional>

namespace bank {

BuildResult buildWithSettings(const BuildRequest& request, bool writeSettings) {
    // Outlives the call to buildBank(): if that throws, unwinding destroys this object and the new
    // data.ini goes with it.
    std::optional<NewSettingsFile> settings;
    if (writeSettings)
        settings.emplace(request.output, request.password);
    BuildResult result = buildBank(request);
    if (settings) {
        // Must come after buildBank() has returned, because from here on the file stays.
        settings->keep();
        result.settingsFile = settings->path();
    }
    return result;
}

QStringList builtReport(const BuildRequest& request, const BuildResult& result) {
    QStringList lines;
    lines << QStringLiteral("已生成题库 %1：%2 道题，%3。")
                 .arg(QDir::toNativeSeparators(request.output))
                 .arg(result.questions)
                 .arg(request.password.isEmpty() ? QStringLiteral("没有数据库密码")
                                                 : QStringLiteral("有数据库密码"));
    if (!result.settingsFile.isEmpty())
        lines << QStringLiteral("数据库密码写在 %1 里。程序要用它打开题库：请把题库和 "
                                "data.ini 一起复制到程序所在的文件夹。")
                     .arg(QDir::toNativeSeparators(result.settingsFile));
    return lines;
}

} // namespace bank
