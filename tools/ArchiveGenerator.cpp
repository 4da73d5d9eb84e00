/*
 * Generates archive rows: a std::mt19937_64 seeded from the options draws every field from the
 * fixed word lists and date ranges below, in a fixed order, so one seed always yields the same
 * rows. Rows go through one prepared INSERT and are committed in transactions of 100000, with the
 * page cache enlarged for the run and put back afterwards. Numbers continue after the highest
 * stored one, either sequentially or spread by a coprime step. When the file has a search index,
 * it is rebuilt at the end.
 */
#include "ArchiveGenerator.h"

#include "storage/Database.h"
#include "storage/Silently.h"

#include <QDate>
#include <QStringList>
#include <array>
#include <numeric>
#include <random>

namespace tolvane {

namespace {

const QStringList kSurnames =
    QStringLiteral(
        "王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 许 韩 冯 邓 曹 "
        "彭 曾 肖 田 董 袁 潘 于 蒋 蔡 余 杜 叶 程 苏 魏 吕 丁 任 沈")
        .split(u' ');
const QStringList kMaleGiven = QStringLiteral(
                                   "伟 强 磊 军 洋 勇 杰 涛 明 超 刚 平 辉 鹏 华 飞 建国 建华 志强 "
                                   "国庆 海波 晓东 文斌 德明 永刚 振华 立新 红军 卫东 春生")
                                   .split(u' ');
const QStringList kFemaleGiven = QStringLiteral(
                                     "芳 娜 敏 静 丽 艳 娟 霞 秀英 桂英 玉兰 秀兰 丽娟 红梅 海燕 "
                                     "春花 淑珍 凤英 雪梅 晓红 美玲 玉珍 桂芳 慧 琳 萍 燕 玲 婷 洁")
                                     .split(u' ');
const QStringList kEmployers =
    QStringLiteral(
        "市第一纺织厂 市机床厂 红星棉纺厂 东方化工厂 市百货公司 第二建筑公司 市食品公司 光明印刷厂 "
        "长江电器厂 市粮油公司 前进机械厂 新华五金厂 市运输公司 胜利服装厂 市自行车厂 东风玻璃厂 "
        "市煤炭公司 向阳陶瓷厂 市针织厂 市酿酒厂")
        .split(u' ');
const QStringList kDistricts =
    QStringLiteral("城关区 东城区 西城区 南湖区 北山区 新城区 开发区 江滨区").split(u' ');
const QStringList kStreets =
    QStringLiteral(
        "解放路 人民路 建设路 中山路 和平街 文化路 胜利街 新华路 光明巷 朝阳路 团结街 工农路")
        .split(u' ');
const QStringList kEducation =
    QStringLiteral("小学 初中 高中 大专 本科 中专 中技 职中").split(u' ');
const QStringList kReasons = QStringLiteral("企业改制 企业破产").split(u' ');
// The leading "| " splits into an empty and a blank entry, and both trim to an empty remark, so 2
// of the 10 picks leave the remark empty.
const QStringList kRemarks = QStringLiteral(
                                 "| "
                                 "|档案齐全|缺少招工表|缺少转正定级表|已办理失业登记|"
                                 "待补充学历证明|工龄待核实|已领取失业金|档案袋破损已更换")
                                 .split(u'|');

// Picks an entry by the generator's next value modulo the list size; the list must not be empty.
template <typename Rng>
const QString& pick(Rng& rng, const QStringList& list)
{
    return list[static_cast<int>(rng() % static_cast<quint64>(list.size()))];
}

// Builds 17 digits and a check character. With r % 900 = 5 the area part is 110601. With (r >> 12)
// % 500 = 37 the sequence is 74 for a woman and 75 for a man, padded to 074 or 075, so its parity
// follows the sex. The check character is the weighted digit sum modulo 11, used as an index into
// checks.
QString identityNumber(quint64 r, const QDate& birth, bool male)
{
    static const std::array<int, 17> weights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char* checks = "10X98765432";
    QString id =
        QStringLiteral("%1%2%3")
            .arg(110101 + static_cast<int>(r % 900) * 100)
            .arg(birth.toString(QStringLiteral("yyyyMMdd")))
            .arg(static_cast<int>((r >> 12) % 500) * 2 + (male ? 1 : 0), 3, 10, QChar(u'0'));
    int sum = 0;
    for (int i = 0; i < 17; ++i) sum += (id[i].unicode() - u'0') * weights[i];
    return id + QChar::fromLatin1(checks[sum % 11]);
}

}  // namespace

qint64 seedArchive(Database& db, const SeedOptions& options,
                   const std::function<void(qint64)>& progress)
{
    std::mt19937_64 rng(options.seed);
    const qint64 firstNumber = db.scalar(QStringLiteral("SELECT max(编号) FROM dangan")).toLongLong();
    qint64 number = firstNumber;
    // Row i gets firstNumber + 1 + (i * step) mod count: every number once,
    // far from its neighbours', when step shares no factor with count.
    qint64 step = 1;
    // Example for count 10: step starts at 10 * 2 / 3 + 1 = 7, which is coprime with 10, so rows 0
    // to 9 get offsets 0 7 4 1 8 5 2 9 6 3. Counts of 1 or 2 keep step 1.
    if (options.shuffled && options.count > 2) {
        step = options.count * 2 / 3 + 1;
        while (std::gcd(step, options.count) != 1) ++step;
    }
    auto insert = db.prepare(QStringLiteral(
        "INSERT INTO dangan (编号, 交档时间, 姓名, 性别, 出生年月, 学历, 工作时间, 失业原因, "
        "原单位, "
        "退休日期, 联系电话, 家庭住址, 身份证号, 备注) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    // Each transaction's pages fit in the cache, so they are written once at
    // commit rather than spilled and read back: a million rows take about ten
    // seconds instead of most of a minute.
    constexpr qint64 kChunk = 100000;
    // Puts the previous cache size back on every way out of the function, a thrown error included;
    // setPageCacheBytes hands back the size it replaced.
    struct CacheSize {
        Database& db;
        qint64 previous;
        ~CacheSize()
        {
            silently("the cache size only speeds up seeding; the connection works with any",
                     [&] { db.setPageCacheBytes(previous); });
        }
    } cache{db, db.setPageCacheBytes(64LL * 1024 * 1024)};
    qint64 done = 0;
    while (done < options.count) {
        WriteTransaction t(db);
        const qint64 end = std::min(options.count, done + kChunk);
        for (; done < end; ++done) {
            // Every value comes from rng() in this order. Adding, removing or reordering a draw
            // changes every following row for the same seed.
            const bool male = rng() % 2 == 0;
            const QDate birth(1950 + static_cast<int>(rng() % 36), 1 + static_cast<int>(rng() % 12),
                              1);
            const QDate work = birth.addYears(16 + static_cast<int>(rng() % 7));
            const QDate retire = birth.addYears(male ? 60 : 50);
            const QDate handedIn = QDate(1998, 1, 1).addDays(static_cast<qint64>(rng() % 10200));
            const QString name = pick(rng, kSurnames) + pick(rng, male ? kMaleGiven : kFemaleGiven);
            // One draw feeds the phone number, the house number and the identity number.
            const quint64 r = rng();
            // done counts across chunks, so the shuffled number depends on the row's overall
            // position, not its place within the chunk.
            number = options.shuffled ? firstNumber + 1 + (done * step) % options.count
                                      : number + 1;
            const QVariantList values{
                number,
                handedIn,
                name,
                male ? QStringLiteral("男") : QStringLiteral("女"),
                birth,
                pick(rng, kEducation),
                work,
                pick(rng, kReasons),
                pick(rng, kEmployers),
                retire,
                QStringLiteral("13%1").arg(r % 1000000000ULL, 9, 10, QChar(u'0')),
                QStringLiteral("%1%2%3号")
                    .arg(pick(rng, kDistricts), pick(rng, kStreets))
                    .arg(1 + r % 300),
                identityNumber(r, birth, male),
                pick(rng, kRemarks).trimmed(),
            };
            insert->bindAll(values);
            insert->step();
            // Reset readies the statement for the next row's bindings.
            insert->reset();
        }
        t.commit();
        // Progress is reported after each commit, with the total rows committed so far.
        if (progress) progress(done);
    }
    // The rows were written past the record sets: the search index is built
    // anew from them.
    if (done > 0 && !db.searchIndexMissing()) db.rebuildSearchIndex({});
    return done;
}

}  // namespace tolvane
