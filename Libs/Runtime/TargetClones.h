// Functions built twice, plain and for processors with AVX2, the build chosen at load by a resolver that
// the dynamic loader runs. ThreadSanitizer's runtime is not up yet when the resolvers run (a build with
// clones crashed at load), so its builds keep the plain code alone.
#pragma once

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QV_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define QV_THREAD_SANITIZER 1
#endif

#if defined(__x86_64__) && !defined(QV_THREAD_SANITIZER)
#define QV_HAS_TARGET_CLONES 1
#define QV_TARGET_CLONES_AVX2 __attribute__((target_clones("avx2", "default")))
#else
#define QV_HAS_TARGET_CLONES 0
#define QV_TARGET_CLONES_AVX2
#endif
