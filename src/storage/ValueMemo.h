#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace tolvane {

// Values a statement has made already, so that walking many rows makes each
// distinct date or text once: making a local date and time asks the C
// library about the time zone, and a text costs an allocation and a decoding,
// both several times what the engine itself spends on the value. A repeated
// value is a copy of the one made before (shared, no allocation). Each memo
// is a small table indexed by a hash, so a look-up is one probe; a clash
// replaces the older value.

// A text as a value, moved in: QVariant's own constructor copies the text,
// which costs a reference count up and down per value in a walk.
inline QVariant textValue(QString&& text)
{
    QVariant value(QMetaType::fromType<QString>());
    *static_cast<QString*>(value.data()) = std::move(text);
    return value;
}

// Dates by their stamp YYYYMMDDHHMMSS.
class DateMemo {
public:
    const QDateTime* find(qint64 stamp) const
    {
        if (!slots_) return nullptr;
        const Slot& s = slots_[index(stamp)];
        return s.stamp == stamp ? &s.value : nullptr;
    }
    void keep(qint64 stamp, const QDateTime& value)
    {
        if (!slots_) slots_ = std::make_unique<Slot[]>(kSlots);
        Slot& s = slots_[index(stamp)];
        s.stamp = stamp;
        s.value = value;
    }

private:
    static constexpr int kBits = 14;
    static constexpr size_t kSlots = size_t{1} << kBits;
    struct Slot {
        qint64 stamp = -1;
        QDateTime value;
    };
    static size_t index(qint64 stamp)
    {
        return static_cast<size_t>((static_cast<quint64>(stamp) * 0x9E3779B97F4A7C15ULL) >>
                                   (64 - kBits));
    }
    std::unique_ptr<Slot[]> slots_;
};

// Short texts of one column by their UTF-8 bytes. A column whose values
// hardly repeat (identity card numbers) stops looking after a while, so it
// pays almost nothing.
class TextMemo {
public:
    QString text(const char* bytes, int size)
    {
        if (!useful_ || size > kLongest) return QString::fromUtf8(bytes, size);
        const quint32 h = hash(bytes, size);
        Slot& s = table()[h & (kSlots - 1)];
        if (s.hash == h && s.bytes.size() == static_cast<size_t>(size) &&
            std::memcmp(s.bytes.data(), bytes, static_cast<size_t>(size)) == 0) {
            ++hits_;
            return s.value;
        }
        if (++misses_ == kTrial && hits_ < misses_) {
            useful_ = false;
            slots_.reset();
        }
        QString value = QString::fromUtf8(bytes, size);
        if (useful_) {
            s.hash = h;
            s.bytes.assign(bytes, static_cast<size_t>(size));
            s.value = value;
        }
        return value;
    }

private:
    static constexpr size_t kSlots = 1024;
    static constexpr int kLongest = 64;   // bytes; longer texts rarely repeat
    static constexpr int kTrial = 4096;   // misses before a column may give up
    struct Slot {
        quint32 hash = 0;
        std::string bytes;
        QString value;
    };
    Slot* table()
    {
        if (!slots_) slots_ = std::make_unique<Slot[]>(kSlots);
        return slots_.get();
    }
    static quint32 hash(const char* p, int n)
    {
        quint32 h = 2166136261u;
        for (int i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 16777619u;
        return h;
    }
    std::unique_ptr<Slot[]> slots_;
    bool useful_ = true;
    int hits_ = 0;
    int misses_ = 0;
};

}  // namespace tolvane
