/****************************************************************************
** Meta object code from reading C++ file 'legamecampi.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../shared/ui/legamecampi.h"
#include <QtGui/qtextcursor.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'legamecampi.h' doesn't include <QObject>."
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
// Twelve names, so 24 numbers of offset and length. Signals, parameters and one type name share
// the block: "spuntato" (6) is a signal while "spuntata" (7) is its bool parameter, and
// "Qt::FocusReason" (10) is a type.
struct qt_meta_stringdata_kv__LegameCampi_t {
    uint offsetsAndSizes[24];
    char stringdata0[16];
    char stringdata1[14];
    char stringdata2[1];
    char stringdata3[2];
    char stringdata4[4];
    char stringdata5[11];
    char stringdata6[9];
    char stringdata7[9];
    char stringdata8[11];
    char stringdata9[11];
    char stringdata10[16];
    char stringdata11[7];
};
// The offset table takes 24 * 4 = 96 bytes. "fuocoPerso" starts at 77 among the strings and is
// therefore recorded at 173 from the start of the struct, with length 10.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_kv__LegameCampi_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_kv__LegameCampi_t qt_meta_stringdata_kv__LegameCampi = {
    {
        QT_MOC_LITERAL(0, 15),  // "kv::LegameCampi"
        QT_MOC_LITERAL(16, 13),  // "tastoDigitato"
        QT_MOC_LITERAL(30, 0),  // ""
        QT_MOC_LITERAL(31, 1),  // "n"
        QT_MOC_LITERAL(33, 3),  // "key"
        QT_MOC_LITERAL(37, 10),  // "modificato"
        QT_MOC_LITERAL(48, 8),  // "spuntato"
        QT_MOC_LITERAL(57, 8),  // "spuntata"
        QT_MOC_LITERAL(66, 10),  // "fuocoPreso"
        QT_MOC_LITERAL(77, 10),  // "fuocoPerso"
        QT_MOC_LITERAL(88, 15),  // "Qt::FocusReason"
        QT_MOC_LITERAL(104, 6)   // "motivo"
    },
    "kv::LegameCampi",
    "tastoDigitato",
    "",
    "n",
    "key",
    "modificato",
    "spuntato",
    "spuntata",
    "fuocoPreso",
    "fuocoPerso",
    "Qt::FocusReason",
    "motivo"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// Five signal rows of 6 numbers follow the 14 of the header, so the parameter records begin at 14
// + 30 = 44. A record takes 1 + 2 * argc numbers: 5, 3, 5, 3 and 5, giving the starts 44, 49, 52,
// 57 and 60. The type of the focus reason has no built-in number, so the high bit 0x80000000 marks
// the rest, 10, as the index of its name among the strings.
Q_CONSTINIT static const uint qt_meta_data_kv__LegameCampi[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
       5,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       5,       // signalCount

 // signals: name, argc, parameters, tag, flags, initial metatype offsets
       1,    2,   44,    2, 0x06,    1 /* Public */,
       5,    1,   49,    2, 0x06,    4 /* Public */,
       6,    2,   52,    2, 0x06,    6 /* Public */,
       8,    1,   57,    2, 0x06,    9 /* Public */,
       9,    2,   60,    2, 0x06,   11 /* Public */,

 // signals: parameters
    QMetaType::Void, QMetaType::Int, QMetaType::Int,    3,    4,
    QMetaType::Void, QMetaType::Int,    3,
    QMetaType::Void, QMetaType::Int, QMetaType::Bool,    3,    7,
    QMetaType::Void, QMetaType::Int,    3,
    QMetaType::Void, QMetaType::Int, 0x80000000 | 10,    3,   11,

       0        // eod
};

// The array of metatypes runs in step with the last column of the signal rows. After the class at
// 0, a signal takes its return type plus its arguments: 3, 2, 3, 2 and 3 entries, so they start at
// 1, 4, 6, 9 and 11. Here Qt::FocusReason is given as a real type, beside the name stored in the
// string table.
Q_CONSTINIT const QMetaObject kv::LegameCampi::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_kv__LegameCampi.offsetsAndSizes,
    qt_meta_data_kv__LegameCampi,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_kv__LegameCampi_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<LegameCampi, std::true_type>,
        // method 'tastoDigitato'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>,
        // method 'modificato'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>,
        // method 'spuntato'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>,
        QtPrivate::TypeAndForceComplete<bool, std::false_type>,
        // method 'fuocoPreso'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>,
        // method 'fuocoPerso'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>,
        QtPrivate::TypeAndForceComplete<Qt::FocusReason, std::false_type>
    >,
    nullptr
} };

// Emits by number or looks a number up from a member pointer. The five numbers follow the order of
// the signal rows, and the two halves of this function must use the same one.
void kv::LegameCampi::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<LegameCampi *>(_o);
        (void)_t;
        switch (_id) {
        // The two ints sit in slots 1 and 2, after the slot for a return value, in the order of
        // the declaration.
        case 0: _t->tastoDigitato((*reinterpret_cast< std::add_pointer_t<int>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<int>>(_a[2]))); break;
        case 1: _t->modificato((*reinterpret_cast< std::add_pointer_t<int>>(_a[1]))); break;
        case 2: _t->spuntato((*reinterpret_cast< std::add_pointer_t<int>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<bool>>(_a[2]))); break;
        case 3: _t->fuocoPreso((*reinterpret_cast< std::add_pointer_t<int>>(_a[1]))); break;
        // Slot 2 must hold a Qt::FocusReason, not a plain int: the pointer is reinterpreted
        // without a check.
        case 4: _t->fuocoPerso((*reinterpret_cast< std::add_pointer_t<int>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<Qt::FocusReason>>(_a[2]))); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (LegameCampi::*)(int , int );
            // A match stores the number and returns at once, which skips the remaining
            // comparisons.
            if (_t _q_method = &LegameCampi::tastoDigitato; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (LegameCampi::*)(int );
            // modificato and fuocoPreso have the same signature, so their aliases are the same
            // type; the value of the pointer is what separates 1 from 3.
            if (_t _q_method = &LegameCampi::modificato; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (LegameCampi::*)(int , bool );
            if (_t _q_method = &LegameCampi::spuntato; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 2;
                return;
            }
        }
        {
            using _t = void (LegameCampi::*)(int );
            if (_t _q_method = &LegameCampi::fuocoPreso; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 3;
                return;
            }
        }
        {
            using _t = void (LegameCampi::*)(int , Qt::FocusReason );
            // The last candidate: if this fails too, the function ends without writing the result,
            // and the caller keeps the value it had put there.
            if (_t _q_method = &LegameCampi::fuocoPerso; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 4;
                return;
            }
        }
    }
}

const QMetaObject *kv::LegameCampi::metaObject() const
{
    // Objects without a dynamic meta object, the usual case in C++, give the static one.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *kv::LegameCampi::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    // The name must be the full "kv::LegameCampi"; any other name is passed on to QObject, which
    // can match its own.
    if (!strcmp(_clname, qt_meta_stringdata_kv__LegameCampi.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int kv::LegameCampi::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // The number comes in counted from the root class. QObject takes off its own methods, and what
    // is left counts from tastoDigitato as 0.
    _id = QObject::qt_metacall(_c, _id, _a);
    // Negative means that the base has already served the call, so this class must not touch it.
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 5)
            qt_static_metacall(this, _c, _id, _a);
        // Has to equal the number of signals in the table. With 5, a 4 is fuocoPerso and leaves as
        // -1, while a 6 is not handled here and leaves as 1, the second method of a derived class.
        _id -= 5;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // The same bound of five applies to this request. An empty QMetaType is the answer for
        // these signals, Qt::FocusReason included, as its type is already listed in the metatype
        // array of the static meta object.
        if (_id < 5)
            *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType();
        _id -= 5;
    }
    return _id;
}

// SIGNAL 0
void kv::LegameCampi::tastoDigitato(int _t1, int _t2)
{
    // Both entries point to the local copies of the parameters, valid until activate returns.
    // Receivers on direct connections run within that time; for queued ones Qt copies the values
    // first.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))) };
    QMetaObject::activate(this, &staticMetaObject, 0, _a);
}

// SIGNAL 1
void kv::LegameCampi::modificato(int _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 1, _a);
}

// SIGNAL 2
void kv::LegameCampi::spuntato(int _t1, bool _t2)
{
    // The pointers lose their types here, so the second entry must really be a bool, as the table
    // and the dispatcher read it.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))) };
    QMetaObject::activate(this, &staticMetaObject, 2, _a);
}

// SIGNAL 3
void kv::LegameCampi::fuocoPreso(int _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    // Same argument layout as modificato; the 3 is what makes this a different signal to its
    // receivers.
    QMetaObject::activate(this, &staticMetaObject, 3, _a);
}

// SIGNAL 4
void kv::LegameCampi::fuocoPerso(int _t1, Qt::FocusReason _t2)
{
    // For a queued connection the focus reason is copied through its metatype, which Qt takes from
    // the type information of the signal rather than from this array of bare addresses.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))) };
    QMetaObject::activate(this, &staticMetaObject, 4, _a);
}
// Pairs with the push before the tables, so the silenced deprecation warnings do not reach code
// that may follow in the same translation unit.
QT_WARNING_POP
QT_END_MOC_NAMESPACE
