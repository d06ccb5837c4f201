// The XML reader's one header: the document, the node tree and the reader's errors.
//
// A strict reader of a small subset of XML 1.0 that refuses document type declarations
// and converts no character set.
#pragma once

#include "xmldoc.h"
#include "xmlerrors.h"
#include "xmlmodel.h"
