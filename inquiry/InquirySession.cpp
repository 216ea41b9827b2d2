/*
 * Hands out one shared session object, made on the first call.
 */
#include "InquirySession.h"

TInquirySession& InquirySession()
{
    static TInquirySession session;
    return session;
}
