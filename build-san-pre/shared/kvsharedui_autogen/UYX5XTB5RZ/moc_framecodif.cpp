/****************************************************************************
** Meta object code from reading C++ file 'framecodif.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../shared/ui/framecodif.h"
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'framecodif.h' doesn't include <QObject>."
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
// The order of the strings is what the numeric table refers to: 1 and 5 are the signals, 3 and 4
// the parameter names. Moving a string would mean renumbering those references.
struct qt_meta_stringdata_kv__Framecodif_t {
    uint offsetsAndSizes[12];
    char stringdata0[15];
    char stringdata1[13];
    char stringdata2[1];
    char stringdata3[7];
    char stringdata4[7];
    char stringdata5[10];
};
// Adds the 12 * 4 = 48 bytes of the offset table, so that "codiceScelto", at 15 among the strings,
// is addressed at 63 from the start of the struct.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_kv__Framecodif_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_kv__Framecodif_t qt_meta_stringdata_kv__Framecodif = {
    {
        QT_MOC_LITERAL(0, 14),  // "kv::Framecodif"
        QT_MOC_LITERAL(15, 12),  // "codiceScelto"
        QT_MOC_LITERAL(28, 0),  // ""
        QT_MOC_LITERAL(29, 6),  // "indice"
        QT_MOC_LITERAL(36, 6),  // "codice"
        QT_MOC_LITERAL(43, 9)   // "annullato"
    },
    "kv::Framecodif",
    "codiceScelto",
    "",
    "indice",
    "codice",
    "annullato"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// A parameter record holds the return type, the argument types and then the argument names. For
// codiceScelto this is 1 + 2 + 2 = 5 numbers from 26, so the record of annullato starts at 31.
// Both records use string 3, "indice", for their int parameter.
Q_CONSTINIT static const uint qt_meta_data_kv__Framecodif[] = {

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
       1,    2,   26,    2, 0x06,    1 /* Public */,
       5,    1,   31,    2, 0x06,    4 /* Public */,

 // signals: parameters
    QMetaType::Void, QMetaType::Int, QMetaType::QString,    3,    4,
    QMetaType::Void, QMetaType::Int,    3,

       0        // eod
};

// Links this class to QFrame for inherited lookups. The metatype array has the class at 0 and
// codiceScelto's void, int and QString at 1 to 3, so annullato starts at 4, the last number in its
// row above.
Q_CONSTINIT const QMetaObject kv::Framecodif::staticMetaObject = { {
    QMetaObject::SuperData::link<QFrame::staticMetaObject>(),
    qt_meta_stringdata_kv__Framecodif.offsetsAndSizes,
    qt_meta_data_kv__Framecodif,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_kv__Framecodif_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<Framecodif, std::true_type>,
        // method 'codiceScelto'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>,
        QtPrivate::TypeAndForceComplete<const QString &, std::false_type>,
        // method 'annullato'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>
    >,
    nullptr
} };

// The case labels are positions in the signal table; a signal inserted in the header shifts the
// ones after it, and the table, this switch and the activate calls have to change together.
void kv::Framecodif::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<Framecodif *>(_o);
        (void)_t;
        switch (_id) {
        // The second argument is read through a QString pointer, and the reference parameter binds
        // to that object, so the call itself makes no copy of the text.
        case 0: _t->codiceScelto((*reinterpret_cast< std::add_pointer_t<int>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<QString>>(_a[2]))); break;
        case 1: _t->annullato((*reinterpret_cast< std::add_pointer_t<int>>(_a[1]))); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (Framecodif::*)(int , const QString & );
            // The two signals differ in signature, so each comparison uses its own alias before
            // the pointers are compared.
            if (_t _q_method = &Framecodif::codiceScelto; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (Framecodif::*)(int );
            if (_t _q_method = &Framecodif::annullato; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 1;
                return;
            }
        }
    }
}

const QMetaObject *kv::Framecodif::metaObject() const
{
    // The dynamic meta object, if there is one, hides the static one for introspection and casts
    // by name.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *kv::Framecodif::qt_metacast(const char *_clname)
{
    // Guards strcmp, which must not be given a null pointer.
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_kv__Framecodif.stringdata0))
        return static_cast<void*>(this);
    return QFrame::qt_metacast(_clname);
}

int kv::Framecodif::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // Must run before the tests below: until QFrame has subtracted its own methods, the number is
    // absolute and would select the wrong signal.
    _id = QFrame::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 2)
            qt_static_metacall(this, _c, _id, _a);
        // With two signals here, a number of 2 or more leaves non-negative and belongs to a
        // derived class: 2 becomes its method 0.
        _id -= 2;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // Neither int nor QString needs registration, so both signals are answered with an empty
        // QMetaType.
        if (_id < 2)
            *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType();
        _id -= 2;
    }
    return _id;
}

// SIGNAL 0
void kv::Framecodif::codiceScelto(int _t1, const QString & _t2)
{
    // The slots keep the order of the parameters: index, then text. The const_cast is needed
    // because the array holds plain void pointers while the text is a const reference; its address
    // is passed, not a copy.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))) };
    QMetaObject::activate(this, &staticMetaObject, 0, _a);
}

// SIGNAL 1
void kv::Framecodif::annullato(int _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    // Number 1 has to match the second row of the signal table; another value would reach the
    // receivers of a different signal.
    QMetaObject::activate(this, &staticMetaObject, 1, _a);
}
// Restores the warning settings saved before the tables.
QT_WARNING_POP
QT_END_MOC_NAMESPACE
