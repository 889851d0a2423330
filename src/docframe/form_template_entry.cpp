/*
 * Copies template entries without their mark: the copy constructor leaves it at its default of
 * false, and assignment preserves the target's. A field added to the class must be added to both
 * lists by hand.
 */
#include "docframe/form_template_entry.h"

CFormTemplateEntry::CFormTemplateEntry(const CFormTemplateEntry& other)
    : nForm(other.nForm),
      name(other.name),
      title(other.title),
      openOnly(other.openOnly),
      rightCode(other.rightCode),
      icon(other.icon),
      allowed(other.allowed),
      user(other.user) {}

CFormTemplateEntry& CFormTemplateEntry::operator=(const CFormTemplateEntry& other) {
  if (this == &other) return *this;
  const bool ownMark = marked;
  nForm = other.nForm;
  name = other.name;
  title = other.title;
  openOnly = other.openOnly;
  rightCode = other.rightCode;
  icon = other.icon;
  allowed = other.allowed;
  user = other.user;
  marked = ownMark;
  return *this;
}
