/****************************************************************************
** Meta object code from reading C++ file 'process.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../platform/process.h"
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'process.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
// Holds the names of kv::Instance and its signals in one block. The table has two numbers per
// string, offset and length, hence 8 entries for 4 strings. The char arrays are one longer than
// the lengths, to hold the terminating zero.
struct qt_meta_stringdata_kv__Instance_t {
    uint offsetsAndSizes[8];
    char stringdata0[13];
    char stringdata1[20];
    char stringdata2[1];
    char stringdata3[15];
};
// Turns an offset counted from stringdata0 into one counted from the start of the struct. The
// table takes 8 * 4 = 32 bytes, so "activationRequested" at 13 is stored as 45, with length 19.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_kv__Instance_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_kv__Instance_t qt_meta_stringdata_kv__Instance = {
    {
        QT_MOC_LITERAL(0, 12),  // "kv::Instance"
        QT_MOC_LITERAL(13, 19),  // "activationRequested"
        QT_MOC_LITERAL(33, 0),  // ""
        QT_MOC_LITERAL(34, 14)   // "closeRequested"
    },
    "kv::Instance",
    "activationRequested",
    "",
    "closeRequested"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// The header takes 14 numbers, so the methods start at 14. Two signals of 6 numbers each end at
// 26, where the parameter records begin: one return type for each signal, at 26 and 27. The flags
// 0x06 combine public access (2) with signal (4).
Q_CONSTINIT static const uint qt_meta_data_kv__Instance[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
       2,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       2,       // signalCount

 // signals: name, argc, parameters, tag, flags, initial metatype offsets
       1,    0,   26,    2, 0x06,    1 /* Public */,
       3,    0,   27,    2, 0x06,    2 /* Public */,

 // signals: parameters
    QMetaType::Void,
    QMetaType::Void,

       0        // eod
};

// Joins the names, the numeric table and the dispatcher, and links to QObject's meta object so
// that lookups continue in the base class. The metatype array starts with the class itself, which
// is why the signals' own entries begin at 1.
Q_CONSTINIT const QMetaObject kv::Instance::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_kv__Instance.offsetsAndSizes,
    qt_meta_data_kv__Instance,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_kv__Instance_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<Instance, std::true_type>,
        // method 'activationRequested'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'closeRequested'
        QtPrivate::TypeAndForceComplete<void, std::false_type>
    >,
    nullptr
} };

// Serves two requests: emit a signal by its local number, or find the number that belongs to a
// member pointer. The numbers 0 and 1 follow the signal order in the table above and must match
// it.
void kv::Instance::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<Instance *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->activationRequested(); break;
        case 1: _t->closeRequested(); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (Instance::*)();
            // On a lookup, _a[1] points to the member pointer sought and _a[0] to the result. When
            // neither signal matches, the result is left untouched.
            if (_t _q_method = &Instance::activationRequested; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (Instance::*)();
            if (_t _q_method = &Instance::closeRequested; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 1;
                return;
            }
        }
    }
    (void)_a;
}

// An object can carry a dynamic meta object, as QML may install; it then takes precedence over the
// static one.
const QMetaObject *kv::Instance::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

// Compares the name exactly, namespace included, then asks QObject. A null name gives null.
void *kv::Instance::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_kv__Instance.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int kv::Instance::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // The base class handles its own methods first and subtracts their count. A negative result
    // means the call was dealt with there; otherwise the number is now local to this class.
    _id = QObject::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 2)
            qt_static_metacall(this, _c, _id, _a);
        // Lets a derived class go on with its own numbering: 1 is closeRequested here, while 3
        // leaves as 1 for the subclass.
        _id -= 2;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // An empty QMetaType reports that there is no argument type to register, as neither signal
        // has parameters.
        if (_id < 2)
            *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType();
        _id -= 2;
    }
    return _id;
}

// SIGNAL 0
void kv::Instance::activationRequested()
{
    // The 0 is the local signal number and must agree with the table and the dispatcher. The
    // argument list is null because the signal has no parameters and returns nothing.
    QMetaObject::activate(this, &staticMetaObject, 0, nullptr);
}

// SIGNAL 1
void kv::Instance::closeRequested()
{
    QMetaObject::activate(this, &staticMetaObject, 1, nullptr);
}
// Ends the suppression of deprecation warnings begun before the tables, so that code compiled
// after this point gets its own warning settings back.
QT_WARNING_POP
QT_END_MOC_NAMESPACE
