/*
 * Draws the questions of a source file as PNG pictures and writes them to a folder with
 * answers.csv and proof pages. runRender checks the folder, renders everything in memory and only
 * then writes, so a source that fails to render leaves nothing behind. The description of the
 * source formats also lives here and is shared with the parse command.
 */
#include "commands.h"
#include "console.h"
#include "file_output.h"
#include "source_rendering.h"

#include "authoring/proof_sheet.h"
#include "authoring/reader_registry.h"

#include "tool_error.h"

#include <QDir>

namespace bank {

namespace {

int runRender(const ParsedArguments& args) {
    const QString source = args.positional.at(0);
    const QString dir = args.positional.at(1);
    // Tested before the drawing, so an unsuitable folder is refused without waiting for the whole
    // source to be rendered.
    requireNewOrEmptyFolder(dir);
    // Must come before writeRenderedFolder: an exception here leaves the folder without a single
    // file from this run.
    const authoring::RenderedSource rendered = renderReporting(source, formatOption(args));
    writeRenderedFolder(rendered, dir);
    // The page count is needed for the names as well as the message, since a single page is called
    // proof.png while several are numbered from proof-1.png.
    const int pages = int(rendered.proofPages.size());
    // The four texts go in through one arg() call after the two numbers, so a percent sign in the
    // folder name is not taken for a mark. With 25 questions on two pages the message names
    // 0001.png … 0025.png and proof-1.png … proof-2.png; with one page the last mark is filled
    // with an empty text.
    printOut(QStringLiteral("已画出 %1 道题：%2 里的 %3 … %4、answers.csv 和校对页 %5%6。")
                 .arg(rendered.questions.size())
                 .arg(QDir::toNativeSeparators(dir), pictureFileName(1),
                      pictureFileName(int(rendered.questions.size())),
                      authoring::proofFileName(1, pages),
                      pages > 1
                          ? QStringLiteral(" … %1").arg(authoring::proofFileName(pages, pages))
                          : QString()));
    return ExitOk;
}

} // namespace

// Stands outside the unnamed namespace because parseCommand appends it to its help too. The text
// contains percent signs and is joined on as it is, so a caller that adds arg() marks should fill
// them before appending it. It describes the rules that the readers apply and has to be kept in
// step with them by hand.
QString sourceFormatHelp() {
    return QStringLiteral(
        "题目文件：文本文件，编码为 UTF-8（可带 BOM）、带 BOM 的 UTF-16 或 GBK/GB18030\n"
        "（中文 Windows 记事本的“ANSI”），CRLF、LF 或 CR 换行，格式为以下之一；或 .docx 文档、\n"
        ".xlsx 表格：\n"
        "  chengxiu  澄岫格式：\"### B\" 一行（正确答案）开始一道题，接着是题干，\n"
        "            ~~~ 与 ~~~ 之间的程序代码，可选的 \"图片：图.png\"（PNG、JPEG、\n"
        "            BMP 或 GIF 图片，相对于题目文件所在的文件夹），\n"
        "            最后是 A. 到 D. 四个选项；以一个 # 开始的行是注释。\n"
        "  aiken     题干一行或几行，选项 A. A) A．A、A：(A) （A）或小写 a)，答案行\n"
        "            \"ANSWER: B\"、\"答案：B\" 或 \"答案:B\"。\n"
        "            从 Word 或 WPS 复制粘贴的试卷也按 aiken 读：题号 1．（1）开始一道题，\n"
        "            标题、大题标题和分值说明跳过并列出；答案可写在答案行、试卷后的\n"
        "            答案表（\"1-5 CADBB\"、\"1．C　2．A\" 或“题号／答案”两行的表格，\n"
        "            可按大题分开），或题目括号里（\"（ B ）\"）；阅读程序、完善程序的\n"
        "            程序画在它的每道题上，判断题画成 A. 正确、B. 错误两个选项。\n"
        "  gift      Moodle 的 GIFT 格式，只收单选题：\n"
        "            ::标题:: 题干 {=正确选项 ~错误选项 ~错误选项 ~错误选项}\n"
        "            题与题之间空一行；// 开始的行是注释；# 后的反馈不用。\n"
        "  csv       Excel 或 WPS 表格另存的 CSV（“CSV UTF-8”或“CSV”）或“Unicode 文本”，\n"
        "            逗号、分号或制表符分隔：表头一行写“题目”（或“题干”“试题内容”）、\n"
        "            “选项A”…“选项D”（或“A”…“D”）、“答案”（或“正确答案”“参考答案”），\n"
        "            可选“题型”：不是单选题的行跳过；“解析”“分值”等列不用。\n"
        "            格子里的换行保留（程序代码）。\n"
        "  xlsx      Excel 或 WPS 存的 .xlsx 表格：每个有表头行的工作表都读，列的规则同\n"
        "            csv；数字按表格里显示的样子（3.14、50%），合并的“题型”格子对它\n"
        "            下面的每一行都算；隐藏的工作表不读。\n"
        "  moodle-xml  Moodle 导出的“Moodle XML 格式”文件（<quiz>）：收单选的\n"
        "            multichoice（两到四个选项）和 truefalse（正确／错误）；多选、超过\n"
        "            四个选项和其他题型跳过并说明；题干里的图片取自文件本身。\n"
        "  GIFT 和 Moodle XML 里的 TeX 公式 \\( \\)、\\[ \\]、$$ $$ 画成上标、下标、分数\n"
        "  a/b、根号等；GIFT 题干里的 @@PLUGINFILE@@ 图片要放在题目文件旁边。\n"
        "  老格式的 .doc、.wps、.xls、.et 文件不读，工具会说明怎样另存。\n"
        "  题干里 ``` 与 ``` 之间（GIFT 的 [html] 题干里 <pre> 之中）是程序代码；\n"
        "  Moodle 导出的 HTML 变成文字，<sub> 和 <sup> 画成下标和上标。\n"
        "  docx      Word 或 WPS 存的 .docx 文档：按段落读，规则同从 Word 粘贴的试卷；\n"
        "            自动编号、等宽字体的代码、上标下标、公式、题目里的图片、\n"
        "            选项表格和“题号/答案”表格都认得；EMF/WMF 图片画不出来。\n"
        "  代码里 Word 或输入法打出的弯引号和全角括号、逗号、分号改成英文的。\n"
        "  不给 --format 时按内容识别格式。\n");
}

Command renderCommand() {
    Command c;
    c.name = QStringLiteral("render");
    c.syntax.valueOptions = {QStringLiteral("--format")};
    // runRender reads positional 0 and 1 without testing the size, so the source and the folder
    // are both required.
    c.syntax.minPositional = c.syntax.maxPositional = 2;
    // Built from the same registry names as the usage line of parse, so the two commands offer the
    // same choice of formats.
    c.usage = QStringLiteral("chengxiu-bank render SOURCE DIR [--format %1]")
                  .arg(authoring::readerNames().join(QLatin1Char('|')));
    // The picture size, file names and limits are written out here as plain text, not taken from
    // constants, so a change in the rendering code does not reach this help by itself.
    c.help = QStringLiteral(
                 "把题目文件 SOURCE 里的每道题画成一张 754×320 的 PNG 图片（DIR/0001.png …），\n"
                 "写出 build 要用的 DIR/answers.csv（sn 按题目顺序为 1、2、3 …），\n"
                 "以及校对页 DIR/proof.png（题多时为 proof-1.png、proof-2.png …）：\n"
                 "每道题的小图、题号和答案。DIR 必须是新的或空的文件夹。\n"
                 "\n"
                 "每个问题（选项不是四个、答案不是 A 到 D 或没有对应的选项、题干是空的、\n"
                 "最小的字也画不下、GIFT 里不是单选题、图片文件找不到或读不出）各占一行，\n"
                 "写出题号和行号；有问题时退出码为 1，DIR 里什么也不写。不到 20 道题时只\n"
                 "给出提醒。\n"
                 "\n") +
             sourceFormatHelp();
    c.run = runRender;
    return c;
}

} // namespace bank
