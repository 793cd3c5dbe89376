/****************************************************************************
** Meta object code from reading C++ file 'filteredlineedit.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../platform/ui/filteredlineedit.h"
#include <QtGui/qtextcursor.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'filteredlineedit.h' doesn't include <QObject>."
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
// Five names need ten numbers in the table, an offset and a length for each. The last string,
// "key", is the name of keyTyped's parameter, kept for introspection.
struct qt_meta_stringdata_kv__FilteredLineEdit_t {
    uint offsetsAndSizes[10];
    char stringdata0[21];
    char stringdata1[7];
    char stringdata2[1];
    char stringdata3[9];
    char stringdata4[4];
};
// Offsets are written relative to the first string and shifted here by the size of the table, 10 *
// 4 = 40 bytes. So "edited", at 21, is recorded at 61 from the start of the struct.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_kv__FilteredLineEdit_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_kv__FilteredLineEdit_t qt_meta_stringdata_kv__FilteredLineEdit = {
    {
        QT_MOC_LITERAL(0, 20),  // "kv::FilteredLineEdit"
        QT_MOC_LITERAL(21, 6),  // "edited"
        QT_MOC_LITERAL(28, 0),  // ""
        QT_MOC_LITERAL(29, 8),  // "keyTyped"
        QT_MOC_LITERAL(38, 3)   // "key"
    },
    "kv::FilteredLineEdit",
    "edited",
    "",
    "keyTyped",
    "key"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// The two signal rows fill positions 14 to 25. The parameter record of edited is one number at 26;
// that of keyTyped starts at 27 and takes three: return type, int, and 4, the index of the name
// "key". A parameter added to edited would move the second record.
Q_CONSTINIT static const uint qt_meta_data_kv__FilteredLineEdit[] = {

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
       3,    1,   27,    2, 0x06,    2 /* Public */,

 // signals: parameters
    QMetaType::Void,
    QMetaType::Void, QMetaType::Int,    4,

       0        // eod
};

// The chain goes on to QLineEdit, so the signals and properties of the line edit are found through
// this class as well. In the metatype array, edited has its return type at 1, and keyTyped its
// return type and int at 2 and 3.
Q_CONSTINIT const QMetaObject kv::FilteredLineEdit::staticMetaObject = { {
    QMetaObject::SuperData::link<QLineEdit::staticMetaObject>(),
    qt_meta_stringdata_kv__FilteredLineEdit.offsetsAndSizes,
    qt_meta_data_kv__FilteredLineEdit,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_kv__FilteredLineEdit_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<FilteredLineEdit, std::true_type>,
        // method 'edited'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'keyTyped'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>
    >,
    nullptr
} };

// Arguments arrive as untyped pointers: _a[0] is kept for a return value and _a[1] is the first
// parameter. The caller must supply an int there for signal 1, as the cast does not check it.
void kv::FilteredLineEdit::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<FilteredLineEdit *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->edited(); break;
        case 1: _t->keyTyped((*reinterpret_cast< std::add_pointer_t<int>>(_a[1]))); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (FilteredLineEdit::*)();
            // Pointer-to-member connections get their signal number this way. The alias must
            // repeat the exact signature of the signal, since _a[1] is reinterpreted as a pointer
            // to that type.
            if (_t _q_method = &FilteredLineEdit::edited; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (FilteredLineEdit::*)(int );
            if (_t _q_method = &FilteredLineEdit::keyTyped; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 1;
                return;
            }
        }
    }
}

const QMetaObject *kv::FilteredLineEdit::metaObject() const
{
    // Gives the most specific description for this object: the dynamic one if installed, else the
    // static one above.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *kv::FilteredLineEdit::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_kv__FilteredLineEdit.stringdata0))
        return static_cast<void*>(this);
    // TextBox is a further base class, outside the QLineEdit chain. The cast to TextBox* must
    // happen here because that base may lie at another address than this, and the caller gets a
    // bare void pointer.
    if (!strcmp(_clname, "TextBox"))
        return static_cast< TextBox*>(this);
    return QLineEdit::qt_metacast(_clname);
}

int kv::FilteredLineEdit::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // QLineEdit and its bases take their share of the number first; what comes back non-negative
    // counts from this class's first signal.
    _id = QLineEdit::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 2)
            qt_static_metacall(this, _c, _id, _a);
        // Subtracted even when the signal was handled here: 1 becomes -1, which tells a derived
        // class that nothing is left to do.
        _id -= 2;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // The int parameter is a built-in metatype, so there is nothing to register and an empty
        // QMetaType is returned.
        if (_id < 2)
            *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType();
        _id -= 2;
    }
    return _id;
}

// SIGNAL 0
void kv::FilteredLineEdit::edited()
{
    QMetaObject::activate(this, &staticMetaObject, 0, nullptr);
}

// SIGNAL 1
void kv::FilteredLineEdit::keyTyped(int _t1)
{
    // Slot 0 is null as the signal returns void; slot 1 points to the parameter on the stack. That
    // is enough for direct connections, which run before activate returns, while queued ones copy
    // the value.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 1, _a);
}
// Closes the warning scope opened before the tables; the push and the pop have to stay paired.
QT_WARNING_POP
QT_END_MOC_NAMESPACE
