#include "today.h"

QDate clockToday()
{
    return QDate::currentDate();
}
