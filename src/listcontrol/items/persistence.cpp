// McListBox: the defaults of a newly placed control, and its settings read
// from and written to the property bag of its window's design.
#include <QApplication>
#include <QDir>
#include <limits>
#include <optional>
#include <variant>

#include "listcontrol/items/mclistbox_p.h"
#include "platform/propertybag.h"

namespace listcontrol {

using platform::PropertyBag;

namespace {

// Stored values may be narrower than the property (a 16-bit integer, a flag
// as -1 or 0), and a colour may have been stored signed; each is read raw and
// converted here, so every stored form gives the same value. A value that
// cannot be read (a broken entry) or that is of the wrong kind (text where a
// number belongs) gives the key its default, and the rest of the load goes on:
// one damaged setting must not leave the control half set up.
std::optional<QVariant> stored(const PropertyBag& bag, const QString& key) {
    if (!bag.contains(key)) return std::nullopt;
    try {
        return bag.ReadProperty(key);
    } catch (const platform::PropertyError&) {
        return std::nullopt;
    }
}

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Double:
            return true;
        default:
            return false;
    }
}

int readInt(const PropertyBag& bag, const char* key, int fallback) {
    const auto v = stored(bag, QString::fromLatin1(key));
    if (!v || !isNumber(*v)) return fallback;
    bool ok = false;
    const qlonglong n = v->toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return fallback;
    return int(n);
}

OleColor readColour(const PropertyBag& bag, const char* key, OleColor fallback) {
    const auto v = stored(bag, QString::fromLatin1(key));
    if (!v || !isNumber(*v)) return fallback;
    return OleColor(quint64(v->toLongLong()) & 0xFFFFFFFFu);
}

bool readFlag(const PropertyBag& bag, const char* key, bool fallback) {
    const auto v = stored(bag, QString::fromLatin1(key));
    if (!v || !isNumber(*v)) return fallback;
    return v->typeId() == QMetaType::Bool ? v->toBool() : v->toLongLong() != 0;
}

QString readString(const PropertyBag& bag, const char* key, const QString& fallback) {
    const auto v = stored(bag, QString::fromLatin1(key));
    if (!v || v->typeId() != QMetaType::QString) return fallback;
    return v->toString();
}

template <typename T>
T readObject(const PropertyBag& bag, const char* key, const T& fallback) {
    const auto v = stored(bag, QString::fromLatin1(key));
    if (!v || v->metaType() != QMetaType::fromType<T>()) return fallback;
    return v->value<T>();
}

template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};

}  // namespace

static QFont containerFont(const QWidget* self) {
    return self->parentWidget() ? self->parentWidget()->font() : QApplication::font();
}

void McListBox::InitProperties() {
    const ListState defaults;
    // Every property takes its default directly, without its setter; a placed
    // control lists the program's own folder in the file modes.
    for (const ListProperty& p : McListBoxPrivate::properties()) {
        if (p.loadThrough) continue;
        std::visit([&](auto field) { d->state_.*field = defaults.*field; }, p.field);
    }
    d->state_.Font = containerFont(this);
    d->state_.Path = QCoreApplication::applicationDirPath() + QDir::separator();
    d->applyFont();
    d->scroll_->setStandardBars(true);
    // The frame and the background come through their setters, each repainting.
    setBorderStyle(defaults.BorderStyle);
    setAppearance(defaults.Appearance);
    setBackColor(defaults.BackColor);
    if (!d->scroll_->isBound()) d->setUpRuntime();
}

void McListBox::ReadProperties(const PropertyBag& bag) {
    d->state_.ListIndex = -1;
    for (const ListProperty& p : d->properties()) d->loadProperty(bag, p);
    d->setUpRuntime();
    d->fillFromFolder();
    Refresh();
}

void McListBoxPrivate::loadProperty(const PropertyBag& bag, const ListProperty& p) {
    const ListState defaults;
    // Values read are stored as they are, without the setters' checks (a Path
    // keeps a missing final separator), except those loaded through a setter.
    auto load = Overloaded{
        [&](platform::Picture ListState::*f) { state_.*f = readObject(bag, p.key, defaults.*f); },
        [&](QFont ListState::*f) { state_.*f = readObject(bag, p.key, containerFont(q)); },
        [&](OleColor ListState::*f) { state_.*f = readColour(bag, p.key, defaults.*f); },
        [&](bool ListState::*f) { state_.*f = readFlag(bag, p.key, defaults.*f); },
        [&](QString ListState::*f) { state_.*f = readString(bag, p.key, defaults.*f); },
        [&](int ListState::*f) {
            if (!p.loadThrough) {
                state_.*f = readInt(bag, p.key, defaults.*f);
                return;
            }
            try {
                (q->*p.loadThrough)(readInt(bag, p.key, defaults.*f));
            } catch (const McListBoxError&) {
                (q->*p.loadThrough)(defaults.*f);  // a saved value the setter refuses
            }
        },
    };
    std::visit(load, p.field);
    if (p.afterLoad) (this->*p.afterLoad)();
}

void McListBoxPrivate::barKindLoaded() {
    scroll_->setStandardBars(!state_.FlatScrollBar);
    // The control was bound when it was created; binding again gives the bars
    // the kind just read.
    if (scroll_->isBound()) scroll_->BindScrollBars(q);
}

void McListBox::WriteProperties(PropertyBag& bag) const {
    for (const ListProperty& p : d->properties()) d->saveProperty(bag, p);
}

void McListBoxPrivate::saveProperty(PropertyBag& bag, const ListProperty& p) const {
    const ListState defaults;
    const QString key = QString::fromLatin1(p.key);
    auto save = Overloaded{
        [&](platform::Picture ListState::*f) {
            bag.WriteProperty(key, QVariant::fromValue(state_.*f),
                              QVariant::fromValue(defaults.*f));
        },
        [&](QFont ListState::*f) { bag.WriteProperty(key, state_.*f, containerFont(q)); },
        [&](OleColor ListState::*f) {
            bag.WriteProperty(key, QVariant::fromValue(uint(state_.*f)),
                              QVariant::fromValue(uint(defaults.*f)));
        },
        [&](bool ListState::*f) { bag.WriteProperty(key, state_.*f, defaults.*f); },
        [&](QString ListState::*f) { bag.WriteProperty(key, state_.*f, defaults.*f); },
        [&](int ListState::*f) {
            if (p.narrow) {
                bag.WriteProperty(key, QVariant::fromValue(qint16(state_.*f)),
                                  QVariant::fromValue(qint16(defaults.*f)));
            } else {
                bag.WriteProperty(key, state_.*f, defaults.*f);
            }
        },
    };
    std::visit(save, p.field);
}

}  // namespace listcontrol
