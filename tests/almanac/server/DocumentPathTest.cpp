/*
 * Tests DocumentStore without a server. find sorts paths into malformed and unknown on a store
 * built over an empty BaseballData. etagOf gives a quoted validator that changes with the bytes.
 */
#include "DocumentStore.h"

#include <gtest/gtest.h>

namespace {

// Which paths reach a lookup at all; with no data loaded every well-formed key is unknown.
TEST(DocumentStore, TellsMalformedPathsFromUnknownKeys) {
  BaseballData empty;
  DocumentStore store(empty, nullptr);
  struct {
    std::string path;
    DocumentStore::Status status;
  } cases[] = {
      {"/NYA.xml", DocumentStore::Status::NotFound},
      {"/NYA1927.xml", DocumentStore::Status::NotFound},
      {"/NYA192704150.xml", DocumentStore::Status::NotFound},
      {"/teams.xml", DocumentStore::Status::NotFound},
      {"/x.xml", DocumentStore::Status::NotFound},
      {"/", DocumentStore::Status::BadRequest},
      {"", DocumentStore::Status::BadRequest},
      {"/.xml", DocumentStore::Status::BadRequest},
      {"/NYA", DocumentStore::Status::BadRequest},
      {"/NYA.json", DocumentStore::Status::BadRequest},
      {"NYA.xml", DocumentStore::Status::BadRequest},
      {"/../NYA.xml", DocumentStore::Status::BadRequest},
      {"/..%2fNYA.xml", DocumentStore::Status::BadRequest},
      {"/xml/NYA.xml", DocumentStore::Status::BadRequest},
      {"/NYA.xml/", DocumentStore::Status::BadRequest},
      {"/NY A.xml", DocumentStore::Status::BadRequest},
      {"/NYA-1927.xml", DocumentStore::Status::BadRequest},
      {std::string("/NYA\0.xml", 9), DocumentStore::Status::BadRequest},
      {"/" + std::string(DocumentStore::kMaxPathLength, 'A') + ".xml", DocumentStore::Status::BadRequest},
  };
  for (auto& c : cases) {
    std::shared_ptr<const DocumentStore::Document> doc;
    EXPECT_EQ(store.find(c.path, doc), c.status) << "path '" << c.path << "'";
    // A lookup that does not succeed must leave the out-parameter null, whatever the reason.
    EXPECT_EQ(doc, nullptr);
  }
}

TEST(DocumentStore, ValidatorDependsOnEveryByte) {
  EXPECT_EQ(DocumentStore::etagOf("<team/>"), DocumentStore::etagOf("<team/>"));
  // One added space changes the tag.
  EXPECT_NE(DocumentStore::etagOf("<team/>"), DocumentStore::etagOf("<team/ >"));
  // Even the empty body gives a tag wrapped in double quotes, the form an HTTP entity tag takes.
  std::string tag = DocumentStore::etagOf("");
  EXPECT_EQ(tag.front(), '"');
  EXPECT_EQ(tag.back(), '"');
}

}  // namespace
