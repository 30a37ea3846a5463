/*
 * Asks the environment at each call, so nothing is cached here.
 */
#include "ui/CompilerPathSetting.h"

QString CompilerPathSetting::overriddenBy()
{
    return qEnvironmentVariable("MARELDO_VB6");
}
