/****************************************************************************
** Meta object code from reading C++ file 'registro.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../shared/ui/registro.h"
#include <QtGui/qtextcursor.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'registro.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

// The classes handled below add no signals, slots or properties of their own; what they gain from
// this code is their run-time identity, meaning class name, base link and casts by name.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
// The character array holds the qualified class name and its closing NUL: 20 characters plus 1
// make 21. The length 20 given to QT_MOC_LITERAL leaves the NUL out, so a renamed class changes
// both numbers.
struct qt_meta_stringdata_kv__FrameInserimento_t {
    uint offsetsAndSizes[2];
    char stringdata0[21];
};
// Offsets count from the start of the struct, so the size of the uint pair is added first: with
// 4-byte uints, ofs 0 becomes 8, where stringdata0 begins. The macro names this class's struct,
// hence the #undef after the table and a new definition for the next class.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_kv__FrameInserimento_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_kv__FrameInserimento_t qt_meta_stringdata_kv__FrameInserimento = {
    {
        QT_MOC_LITERAL(0, 20)   // "kv::FrameInserimento"
    },
    "kv::FrameInserimento"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// The zero counts for methods, properties, enums and signals must agree with qt_static_metacall,
// which has no cases to dispatch.
Q_CONSTINIT static const uint qt_meta_data_kv__FrameInserimento[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
       0,    0, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       0,       // signalCount

       0        // eod
};

// The link to QFrame::staticMetaObject lets inherits() and qobject_cast climb from this class to
// its base; it has to name the same base that qt_metacast and qt_metacall call.
Q_CONSTINIT const QMetaObject kv::FrameInserimento::staticMetaObject = { {
    QMetaObject::SuperData::link<QFrame::staticMetaObject>(),
    qt_meta_stringdata_kv__FrameInserimento.offsetsAndSizes,
    qt_meta_data_kv__FrameInserimento,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_kv__FrameInserimento_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<FrameInserimento, std::true_type>
    >,
    nullptr
} };

// With no invokable members there is nothing to dispatch; the casts to void merely keep the unused
// parameters from raising warnings.
void kv::FrameInserimento::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    (void)_o;
    (void)_id;
    (void)_c;
    (void)_a;
}

const QMetaObject *kv::FrameInserimento::metaObject() const
{
    // A meta object installed on the single instance at run time takes precedence; otherwise the
    // static one shared by the class is returned.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

// Casts by comparing names and hands a mismatch to the base, so the search climbs the class chain.
void *kv::FrameInserimento::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    // The comparison takes the namespace too: "kv::FrameInserimento" matches here, while plain
    // "FrameInserimento" goes on to QFrame.
    if (!strcmp(_clname, qt_meta_stringdata_kv__FrameInserimento.stringdata0))
        return static_cast<void*>(this);
    return QFrame::qt_metacast(_clname);
}

int kv::FrameInserimento::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // The base takes its own ids first and returns what is left. This class has no ids to
    // subtract, so that remainder goes back unchanged for a derived class to use.
    _id = QFrame::qt_metacall(_c, _id, _a);
    return _id;
}
namespace {
// Same layout as the table above with a longer name: 21 characters plus the NUL make 22.
struct qt_meta_stringdata_kv__FrameCambioCodice_t {
    uint offsetsAndSizes[2];
    char stringdata0[22];
};
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_kv__FrameCambioCodice_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_kv__FrameCambioCodice_t qt_meta_stringdata_kv__FrameCambioCodice = {
    {
        QT_MOC_LITERAL(0, 21)   // "kv::FrameCambioCodice"
    },
    "kv::FrameCambioCodice"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

Q_CONSTINIT static const uint qt_meta_data_kv__FrameCambioCodice[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
       0,    0, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       0,       // signalCount

       0        // eod
};

// A second QFrame subclass; its base link is independent of the first class, so neither can be
// cast to the other.
Q_CONSTINIT const QMetaObject kv::FrameCambioCodice::staticMetaObject = { {
    QMetaObject::SuperData::link<QFrame::staticMetaObject>(),
    qt_meta_stringdata_kv__FrameCambioCodice.offsetsAndSizes,
    qt_meta_data_kv__FrameCambioCodice,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_kv__FrameCambioCodice_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<FrameCambioCodice, std::true_type>
    >,
    nullptr
} };

void kv::FrameCambioCodice::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    (void)_o;
    (void)_id;
    (void)_c;
    (void)_a;
}

const QMetaObject *kv::FrameCambioCodice::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *kv::FrameCambioCodice::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    // On a match the pointer is returned as void*, which the caller must cast back to exactly the
    // type it named.
    if (!strcmp(_clname, qt_meta_stringdata_kv__FrameCambioCodice.stringdata0))
        return static_cast<void*>(this);
    return QFrame::qt_metacast(_clname);
}

int kv::FrameCambioCodice::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = QFrame::qt_metacall(_c, _id, _a);
    return _id;
}
namespace {
// Here the name has 18 characters, so the array holds 19.
struct qt_meta_stringdata_kv__PaginaRegistro_t {
    uint offsetsAndSizes[2];
    char stringdata0[19];
};
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_kv__PaginaRegistro_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_kv__PaginaRegistro_t qt_meta_stringdata_kv__PaginaRegistro = {
    {
        QT_MOC_LITERAL(0, 18)   // "kv::PaginaRegistro"
    },
    "kv::PaginaRegistro"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

Q_CONSTINIT static const uint qt_meta_data_kv__PaginaRegistro[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
       0,    0, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       0,       // signalCount

       0        // eod
};

// Unlike the two frames, this class links straight to QObject, so it is no widget and a cast to
// QFrame or QWidget through the meta object yields null.
Q_CONSTINIT const QMetaObject kv::PaginaRegistro::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_kv__PaginaRegistro.offsetsAndSizes,
    qt_meta_data_kv__PaginaRegistro,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_kv__PaginaRegistro_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<PaginaRegistro, std::true_type>
    >,
    nullptr
} };

void kv::PaginaRegistro::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    (void)_o;
    (void)_id;
    (void)_c;
    (void)_a;
}

const QMetaObject *kv::PaginaRegistro::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *kv::PaginaRegistro::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_kv__PaginaRegistro.stringdata0))
        return static_cast<void*>(this);
    // The fallback follows the base declared in the meta object, here QObject rather than QFrame.
    return QObject::qt_metacast(_clname);
}

int kv::PaginaRegistro::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = QObject::qt_metacall(_c, _id, _a);
    return _id;
}
// Closes the QT_WARNING_PUSH made before the first table, so deprecation warnings are silenced for
// this code alone.
QT_WARNING_POP
QT_END_MOC_NAMESPACE
