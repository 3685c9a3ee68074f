#include "tarsiercamera.h"

// The host's parameter scales mapped onto camera features.

QJsonObject TarsierCamera::setOnceExposeTime(bool once)
{
    (void)once;
    return {};
}
void TarsierCamera::SetExposeTime(int ms) { (void)ms; }
void TarsierCamera::SetAdjustPlus(int level) { (void)level; }
void TarsierCamera::SetSharp(int level) { (void)level; }
void TarsierCamera::SetContrast(int level) { (void)level; }
void TarsierCamera::SetGamma(int level) { (void)level; }
void TarsierCamera::SetWB(bool on) { (void)on; }
void TarsierCamera::SetWDR(bool on) { (void)on; }
int TarsierCamera::SetHMirror(bool on)
{
    (void)on;
    return TSR_E_NOT_SUPPORTED;
}
int TarsierCamera::SetVMirror(bool on)
{
    (void)on;
    return TSR_E_NOT_SUPPORTED;
}
void TarsierCamera::SetOnceWB() {}
void TarsierCamera::SetAutoExposeTime(bool on) { (void)on; }
void TarsierCamera::CameraSetSpeed(int step) { (void)step; }
void TarsierCamera::SetParams(QVariant value, INTERFACE_SET_PARAMS param)
{
    (void)value;
    (void)param;
}
void TarsierCamera::GetParams(QVariant key, QVariant& value, INTERFACE_GET_PARAMS param)
{
    (void)key;
    (void)value;
    (void)param;
}
