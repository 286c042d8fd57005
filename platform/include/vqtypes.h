/* Basic scalar types shared by the library, the stand-in libraries and the public header. */
#ifndef VQTYPES_H
#define VQTYPES_H
#include <stddef.h>
#include <stdint.h>

#ifndef ORVEL_SCALAR_TYPES_DEFINED
#define ORVEL_SCALAR_TYPES_DEFINED
typedef signed char int8;
typedef unsigned char uInt8;
typedef signed short int16;
typedef unsigned short uInt16;
typedef signed int int32;
typedef unsigned int uInt32;
typedef float float32;
typedef double float64;
typedef signed long long int64;
typedef unsigned long long uInt64;
typedef uInt32 bool32;
#endif

/* Export/import decoration of each stand-in library. */
#define VQ_DLLEXPORT __declspec(dllexport)
#define VQ_DLLIMPORT __declspec(dllimport)

#ifdef VQPLAT_BUILD
#define VQPLAT_API VQ_DLLEXPORT
#else
#define VQPLAT_API VQ_DLLIMPORT
#endif
#ifdef VQSTATUS_BUILD
#define VQSTATUS_API VQ_DLLEXPORT
#else
#define VQSTATUS_API VQ_DLLIMPORT
#endif
#ifdef VQOBJRT_BUILD
#define VQOBJRT_API VQ_DLLEXPORT
#else
#define VQOBJRT_API VQ_DLLIMPORT
#endif
#ifdef VQFRAME_BUILD
#define VQFRAME_API VQ_DLLEXPORT
#else
#define VQFRAME_API VQ_DLLIMPORT
#endif
#ifdef VQTAPLOG_BUILD
#define VQTAPLOG_API VQ_DLLEXPORT
#else
#define VQTAPLOG_API VQ_DLLIMPORT
#endif

#endif
